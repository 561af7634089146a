// Stands in for a second launch of the executable: acquires the single instance named by
// its first argument and ends with 0 once it has handed over, as the executable does.
#include <cstdio>
#include <cstdlib>

#include "shellkit/platform/single_instance.hpp"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const auto instance = shellkit::platform::SingleInstance::acquire(argv[1], {});
  if (!instance) {
    std::fprintf(stderr, "%s\n", instance.error().c_str());
    return 3;
  }
  return instance->role() == shellkit::platform::SingleInstance::Role::handed_over ? 0 : 1;
}
