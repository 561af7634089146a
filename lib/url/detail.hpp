#pragma once

// Helpers shared by the parts of the URL library; not part of its interface.

#include <string>
#include <string_view>

#include "lib/url/url.hpp"

namespace url::detail {

// True when the byte is in the set. Every byte of a multi-byte UTF-8 sequence is in every set,
// so testing the bytes of valid UTF-8 one by one gives the code point answer.
bool in_set(unsigned char byte, EncodeSet set);

// Appends bytes to out, each byte in the set percent-encoded.
void append_encoded(std::string& out, std::string_view bytes, EncodeSet set);

// The host parser for input that is already valid UTF-8.
std::expected<std::string, std::string> parse_host_utf8(std::string_view input, bool is_opaque);

}  // namespace url::detail
