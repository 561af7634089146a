#pragma once

#include "shellkit/kit/runtime.hpp"

namespace shellkit::detail {

// Takes the page calls: each is a POST to "shellkit-ipc://localhost/<percent-encoded key>"
// with the JSON arguments as its body. The call is decided and routed by the access authority,
// then handled by the component of its module or by the application's command handler.
void register_bridge(Runtime& runtime);

}  // namespace shellkit::detail
