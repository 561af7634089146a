#pragma once
// What the fuzz targets share: reading their input and stopping on a broken property.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at NUL bytes into at most `count` pieces; the last one keeps the rest.
inline std::vector<std::string_view> pieces(std::string_view input, std::size_t count) {
  std::vector<std::string_view> result;
  while (result.size() + 1 < count) {
    const std::size_t nul = input.find('\0');
    if (nul == std::string_view::npos) break;
    result.push_back(input.substr(0, nul));
    input.remove_prefix(nul + 1);
  }
  result.push_back(input);
  return result;
}

// A broken property ends the run like a crash, so libFuzzer keeps the input that broke it.
inline void require(bool holds, const char* property) {
  if (!holds) {
    std::fprintf(stderr, "broken: %s\n", property);
    std::abort();
  }
}

}  // namespace fuzz
