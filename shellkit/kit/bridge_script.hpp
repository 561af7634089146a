#pragma once

#include <string_view>

namespace shellkit::detail {

// Defines window.__SHELLKIT_BRIDGE__ (not enumerable, writable or configurable): `invoke`
// posts one page call to the bridge scheme in the address form of call_address.hpp and settles
// its promise with the reply;
// `transformCallback`, `runCallback` and `unregisterCallback` keep the page's callbacks by id
// for the kit to call.
extern const std::string_view BRIDGE_SCRIPT;

}  // namespace shellkit::detail
