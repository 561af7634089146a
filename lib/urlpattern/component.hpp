#pragma once

// One compiled URL component: its normalised pattern string and what matches a whole component
// value. Fixed text, alone or around one full wildcard ("*", "/*", "/docs/*.html"), matches by
// comparison, with the answers and groups of the regular expression it stands for; every other
// pattern is a PCRE2 expression.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/urlpattern/parts.hpp"

namespace urlpattern {

class Component {
 public:
  // Parses the pattern string (valid UTF-8), canonicalising its fixed text with encode.
  static std::expected<Component, std::string> compile(std::string_view pattern,
                                                       EncodingCallback encode,
                                                       const Options& options);

  // Whether the whole value matches. With groups given, it receives one entry per group name,
  // empty where an optional group took no part. Running into the matching limits (very long
  // values against patterns that backtrack) counts as no match. Safe to call from several
  // threads at once.
  bool match(std::string_view value, std::vector<std::optional<std::string>>* groups) const;

  const std::string& pattern_string() const { return pattern_string_; }
  const std::vector<std::string>& group_names() const { return group_names_; }
  bool has_regexp_groups() const { return has_regexp_groups_; }

 private:
  struct CodeDeleter {
    void operator()(void* code) const;
  };

  // Takes the parts when they are fixed text around at most one full wildcard, none with a
  // modifier; false leaves them untouched, for the expression.
  bool take_plain_form(std::vector<Part>& parts, const Options& options);

  std::string pattern_string_;
  std::unique_ptr<void, CodeDeleter> code_;  // the pcre2_code; empty when matched by comparison
  std::uint32_t ovector_pairs_ = 0;          // the expression's groups, plus the whole match
  // Matched by comparison: the fixed text, or the text before and after the wildcard.
  std::string head_;
  std::string tail_;
  bool wildcard_ = false;
  std::vector<std::string> group_names_;
  std::vector<unsigned> group_numbers_;  // capture number of each named group
  bool has_regexp_groups_ = false;
};

// Whether a compiled protocol component matches any of the special schemes (ftp, file, http,
// https, ws, wss): such patterns get hierarchical paths and an authority.
bool matches_special_scheme(const Component& protocol);

}  // namespace urlpattern
