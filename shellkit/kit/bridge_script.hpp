#pragma once

#include <string>
#include <string_view>

namespace shellkit::detail {

// The script that defines window.__SHELLKIT_BRIDGE__ (not enumerable, writable or
// configurable): `invoke` posts one page call to the bridge scheme in the address form of
// call_address.hpp, with the fragment "#<call_mark>", and settles its promise with the reply;
// `transformCallback`, `runCallback` and `unregisterCallback` keep the page's callbacks by id
// for the kit to call. The mark is a text of letters and digits.
std::string bridge_script(std::string_view call_mark);

}  // namespace shellkit::detail
