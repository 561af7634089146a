#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace shellkit::platform {

// Where Explorer keeps whether the user has allowed each Run value to start.
inline constexpr wchar_t STARTUP_APPROVED_RUN_KEY[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// Login start of the running executable under the name `name` (the product name), for the
// current user. Errors are os_error_text.

// Writes the Run value "<full path of this executable> " (REG_SZ) and marks it approved
// (a 12-byte REG_BINARY value, first byte 2, the rest 0).
std::expected<void, std::string> enable_login_start(std::string_view name);

// Removes both values; a value that is not there is no error.
std::expected<void, std::string> disable_login_start(std::string_view name);

// Whether the Run value exists.
std::expected<bool, std::string> login_start_enabled(std::string_view name);

}  // namespace shellkit::platform
