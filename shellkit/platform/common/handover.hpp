#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shellkit::platform {

// Mark that tells a hand-over from a second launch apart from any other message.
inline constexpr std::uint32_t HANDOVER_MARK = 1542;

// The start data a second launch hands to the running instance.
struct Handover {
  std::string cwd;                // UTF-8
  std::vector<std::string> args;  // UTF-8, the program path first
  // The desktop's activation token of the second launch, which lets the first instance's
  // window take the focus; travels beside the data where the system's message has room for
  // it (Linux), else empty.
  std::string activation_token{};
};

// cwd, "|", the arguments joined by "|", then one NUL byte.
std::string encode_handover(std::string_view cwd, std::span<const std::string> args);

// Reads up to the first NUL (or the whole data when it has none), replaces invalid UTF-8
// by U+FFFD and splits at every "|": the first piece is the directory, the rest the
// arguments. A "|" inside the directory or an argument therefore cuts it apart.
Handover decode_handover(std::string_view data);

}  // namespace shellkit::platform
