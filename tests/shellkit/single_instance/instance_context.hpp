#pragma once

#include "shellkit/context/shell_context.hpp"

namespace shellkit::test {

inline constexpr char INSTANCE_TEST_IDENTIFIER[] = "com.example.single-instance-test";

// A context with no assets and no grants, named INSTANCE_TEST_IDENTIFIER.
ShellContext instance_context();

}  // namespace shellkit::test
