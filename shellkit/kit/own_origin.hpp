#pragma once

#include "shellkit/kit/runtime.hpp"

namespace shellkit::detail {

// Serves every request of the kit's own origin from the context's asset provider.
void register_own_origin(Runtime& runtime);

}  // namespace shellkit::detail
