#pragma once

// A pattern string parsed into parts, and the part list written back as a normalised pattern
// string.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace urlpattern {

enum class PartType { fixed_text, regexp, segment_wildcard, full_wildcard };
enum class Modifier { none, optional, zero_or_more, one_or_more };

// One piece of a pattern: fixed text, or one matching group with its fixed prefix and suffix.
struct Part {
  PartType type;
  std::string value;  // the fixed text, or a regexp group's expression
  Modifier modifier;
  std::string name;  // a group's name; unnamed groups are numbered "0", "1", ...
  std::string prefix;
  std::string suffix;
};

// How a component's patterns behave: the delimiter ends a segment wildcard (":name"), and a
// prefix character before a group becomes optional or repeated along with it.
struct Options {
  std::string_view delimiter;
  std::string_view prefix;
  bool ignore_case = false;
};

inline constexpr Options DEFAULT_OPTIONS{"", "", false};
inline constexpr Options HOSTNAME_OPTIONS{".", "", false};
inline constexpr Options PATHNAME_OPTIONS{"/", "/", false};

// Checks and canonicalises a piece of fixed text of one URL component.
using EncodingCallback = std::expected<std::string, std::string> (*)(std::string_view);

// The input must be valid UTF-8.
std::expected<std::vector<Part>, std::string> parse_pattern_string(std::string_view input,
                                                                   const Options& options,
                                                                   EncodingCallback encode);

std::string generate_pattern_string(const std::vector<Part>& parts, const Options& options);

// The regular expression that a segment wildcard stands for: "[^<delimiter>]+?".
std::string segment_wildcard_regexp(const Options& options);
inline constexpr std::string_view FULL_WILDCARD_REGEXP = ".*";

// Backslash before each character that is special in a regular expression.
std::string escape_regexp_string(std::string_view input);
// Backslash before each character that is special in a pattern string.
std::string escape_pattern_string(std::string_view input);
std::string_view modifier_string(Modifier modifier);

}  // namespace urlpattern
