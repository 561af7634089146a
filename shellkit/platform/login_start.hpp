#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "shellkit/platform/run_value_store.hpp"

namespace shellkit::platform {

// Login start of the running executable under the name `name` (the product name), for the
// current user: on Linux the XDG autostart entry "<name>.desktop", on Windows the value
// `name` under the Run key of HKEY_CURRENT_USER. Errors are the system's message followed by
// " (os error <code>)".

// Makes the executable start at login. On Windows the command line is "<full path of this
// executable> " (the Run value, REG_SZ, marked approved by a 12-byte REG_BINARY value, first
// byte 2, the rest 0); on Linux the entry's Exec is that path alone, quoted and escaped by the
// desktop-entry rules, so that it runs the executable whatever its path holds.
std::expected<void, std::string> enable_login_start(std::string_view name);

// Removes the login start; one that is not there is no error.
std::expected<void, std::string> disable_login_start(std::string_view name);

// Whether the login start exists.
std::expected<bool, std::string> login_start_enabled(std::string_view name);

// The place where the login-start command line under `name` is kept.
std::unique_ptr<RunValueStore> login_start_run_value(std::string_view name);

}  // namespace shellkit::platform
