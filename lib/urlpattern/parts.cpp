/*
 * Turns a pattern string into a list of parts, and a list of parts back into a pattern string.
 * parse_pattern_string tokenizes strictly, and PatternParser walks the tokens once. It gathers
 * adjacent fixed text in pending_fixed_ and encodes it with the callback only when a group or the
 * end arrives, so a run of fixed text becomes one part. generate_pattern_string writes parts back
 * with escapes, and adds braces only where the text would otherwise parse into different parts.
 */
#include "lib/urlpattern/parts.hpp"

#include <optional>

#include "lib/urlpattern/tokenizer.hpp"

namespace urlpattern {

namespace {

// Characters with meaning in a regular expression and in pattern syntax. Example:
// escape_pattern_string("a:b*") gives "a\:b\*".
constexpr std::string_view REGEXP_SPECIAL = ".+*?^${}()[]|/\\";
constexpr std::string_view PATTERN_SPECIAL = "+*?:{}()\\";

void append_escaped(std::string& out, std::string_view input, std::string_view special) {
  // Works byte by byte. Both sets are ASCII, so bytes of multi-byte UTF-8 characters are never
  // escaped.
  for (const char c : input) {
    if (special.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
}

std::string escape(std::string_view input, std::string_view special) {
  std::string result;
  result.reserve(input.size());
  append_escaped(result, input, special);
  return result;
}

}  // namespace

std::string escape_regexp_string(std::string_view input) { return escape(input, REGEXP_SPECIAL); }

std::string escape_pattern_string(std::string_view input) { return escape(input, PATTERN_SPECIAL); }

std::string_view modifier_string(Modifier modifier) {
  switch (modifier) {
    case Modifier::zero_or_more:
      return "*";
    case Modifier::optional:
      return "?";
    case Modifier::one_or_more:
      return "+";
    case Modifier::none:
      break;
  }
  return "";
}

std::string segment_wildcard_regexp(const Options& options) {
  // With delimiter "/" this is "[^\/]+?": one or more non-delimiter characters, matched lazily.
  return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

namespace {

// Holds references to the tokens and options, so both must outlive run. Each group that is not
// named gets the next number from next_numeric_name_ as its name.
class PatternParser {
 public:
  PatternParser(const std::vector<Token>& tokens, const Options& options, EncodingCallback callback)
      : tokens_(tokens), options_(options), encode_(callback) {}

  // Each round tries, in order, a character, a name, and then a regexp or asterisk. That character
  // counts as the group's prefix only if it equals options.prefix; otherwise it joins the fixed
  // text. With prefix "/", "/:id" gives a group with prefix "/", while "a:id" gives fixed text "a"
  // and then a group with no prefix.
  std::expected<std::vector<Part>, std::string> run() {
    while (index_ < tokens_.size()) {
      const Token* char_token = try_consume(TokenType::character);
      const Token* name_token = try_consume(TokenType::name);
      const Token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
      if (name_token || regexp_or_wildcard) {
        std::string prefix = char_token ? std::string(char_token->value) : std::string();
        if (!prefix.empty() && prefix != options_.prefix) {
          pending_fixed_ += prefix;
          prefix.clear();
        }
        if (!flush_pending()) return fail();
        const Token* modifier = try_consume_modifier();
        if (!add_part(prefix, name_token, regexp_or_wildcard, "", modifier)) return fail();
        continue;
      }
      const Token* fixed = char_token ? char_token : try_consume(TokenType::escaped_character);
      if (fixed) {
        pending_fixed_ += fixed->value;
        continue;
      }
      // A braced group holds text, an optional name, an optional regexp or asterisk, and more
      // text, in that order, and must be closed by '}'.
      if (try_consume(TokenType::open)) {
        const std::string prefix = consume_text();
        name_token = try_consume(TokenType::name);
        regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
        const std::string suffix = consume_text();
        if (!consume_required(TokenType::close, "a '{' group is not closed by '}'")) return fail();
        const Token* modifier = try_consume_modifier();
        if (!add_part(prefix, name_token, regexp_or_wildcard, suffix, modifier)) return fail();
        continue;
      }
      if (!flush_pending()) return fail();
      // Anything else must be the end token. Otherwise parsing fails, with the token's offset in
      // the reason.
      if (!consume_required(TokenType::end, "unexpected character")) return fail();
    }
    return std::move(parts_);
  }

 private:
  const Token* try_consume(TokenType type) {
    const Token& next = tokens_[index_];
    if (next.type != type) return nullptr;
    ++index_;
    return &next;
  }
  const Token* try_consume_modifier() {
    if (const Token* t = try_consume(TokenType::other_modifier)) return t;
    return try_consume(TokenType::asterisk);
  }
  const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
    const Token* t = try_consume(TokenType::regexp);
    // After a name, an asterisk is not a wildcard. It is left for try_consume_modifier, so ":id*"
    // means zero or more.
    if (!name_token && !t) t = try_consume(TokenType::asterisk);
    return t;
  }
  bool consume_required(TokenType type, const char* reason) {
    if (try_consume(type)) return true;
    reason_ = std::string(reason) + " (at offset " + std::to_string(tokens_[index_].index) + ")";
    return false;
  }
  std::string consume_text() {
    std::string result;
    for (;;) {
      const Token* t = try_consume(TokenType::character);
      if (!t) t = try_consume(TokenType::escaped_character);
      if (!t) return result;
      result += t->value;
    }
  }

  std::optional<std::string> encode(std::string_view text) {
    auto encoded = encode_(text);
    if (!encoded) {
      reason_ = encoded.error();
      return std::nullopt;
    }
    return std::move(*encoded);
  }

  bool flush_pending() {
    // If encoding fails, the pending text is kept and reason_ holds the callback's error.
    if (pending_fixed_.empty()) return true;
    auto encoded = encode(pending_fixed_);
    if (!encoded) return false;
    pending_fixed_.clear();
    parts_.push_back({PartType::fixed_text, std::move(*encoded), Modifier::none, "", "", ""});
    return true;
  }

  bool add_part(const std::string& prefix, const Token* name_token, const Token* regexp_or_wildcard,
                const std::string& suffix, const Token* modifier_token) {
    Modifier modifier = Modifier::none;
    if (modifier_token) {
      if (modifier_token->value == "?") {
        modifier = Modifier::optional;
      } else if (modifier_token->value == "*") {
        modifier = Modifier::zero_or_more;
      } else if (modifier_token->value == "+") {
        modifier = Modifier::one_or_more;
      }
    }
    // "{abc}" adds "abc" to the surrounding fixed text, so "a{b}c" becomes one fixed part, "abc".
    if (!name_token && !regexp_or_wildcard && modifier == Modifier::none) {
      // A plain "{text}" group: its text joins the neighbouring fixed text.
      pending_fixed_ += prefix;
      return true;
    }
    if (!flush_pending()) return false;
    if (!name_token && !regexp_or_wildcard) {
      // "{text}?": fixed text that carries a modifier stands as a part of its own.
      if (prefix.empty()) return true;
      auto encoded = encode(prefix);
      if (!encoded) return false;
      parts_.push_back({PartType::fixed_text, std::move(*encoded), modifier, "", "", ""});
      return true;
    }
    PartType type = PartType::segment_wildcard;
    std::string regexp_value;
    if (regexp_or_wildcard && regexp_or_wildcard->type == TokenType::asterisk) {
      type = PartType::full_wildcard;
    } else if (regexp_or_wildcard) {
      // A regexp group spelled like a wildcard is that wildcard.
      regexp_value = regexp_or_wildcard->value;
      // "/:id([^\/]+?)" with delimiter "/" becomes the same segment wildcard as "/:id". A regexp
      // equal to FULL_WILDCARD_REGEXP becomes a full wildcard.
      if (regexp_value == segment_wildcard_regexp(options_)) {
        regexp_value.clear();
      } else if (regexp_value == FULL_WILDCARD_REGEXP) {
        type = PartType::full_wildcard;
        regexp_value.clear();
      } else {
        type = PartType::regexp;
      }
    }
    std::string name;
    if (name_token) {
      name = name_token->value;
    } else {
      // Groups without a name are numbered 0, 1, 2 and so on, in order, and the counter moves only
      // for them. generate_pattern_string relies on these names starting with a digit.
      name = std::to_string(next_numeric_name_++);
    }
    // Checked against every earlier part, so a second ":id" fails the parse.
    for (const Part& part : parts_) {
      if (part.name == name) {
        reason_ = "the group name \"" + name + "\" is used twice";
        return false;
      }
    }
    auto encoded_prefix = encode(prefix);
    if (!encoded_prefix) return false;
    auto encoded_suffix = encode(suffix);
    if (!encoded_suffix) return false;
    parts_.push_back({type, std::move(regexp_value), modifier, std::move(name),
                      std::move(*encoded_prefix), std::move(*encoded_suffix)});
    return true;
  }

  std::unexpected<std::string> fail() const { return std::unexpected(reason_); }

  const std::vector<Token>& tokens_;
  const Options& options_;
  EncodingCallback encode_;
  std::vector<Part> parts_;
  std::string pending_fixed_;
  std::size_t index_ = 0;
  unsigned next_numeric_name_ = 0;
  std::string reason_;
};

// Decodes only the first code point and tests it with is_valid_name_code_point.
bool starts_with_name_code_point(std::string_view text) {
  if (text.empty()) return false;
  std::size_t at = 0;
  return is_valid_name_code_point(next_code_point(text, at), false);
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::expected<std::vector<Part>, std::string> parse_pattern_string(std::string_view input,
                                                                   const Options& options,
                                                                   EncodingCallback encode) {
  auto tokens = tokenize(input, TokenizePolicy::strict);
  if (!tokens) return std::unexpected(tokens.error());
  return PatternParser(*tokens, options, encode).run();
}

std::string generate_pattern_string(const std::vector<Part>& parts, const Options& options) {
  std::string result;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    const Part* previous = i > 0 ? &parts[i - 1] : nullptr;
    const Part* next = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
    if (part.type == PartType::fixed_text) {
      // Fixed text that carries a modifier must be written in braces, as "{text}?", so the
      // modifier applies to all of it.
      if (part.modifier == Modifier::none) {
        append_escaped(result, part.value, PATTERN_SPECIAL);
        continue;
      }
      result += '{';
      append_escaped(result, part.value, PATTERN_SPECIAL);
      result += '}';
      result += modifier_string(part.modifier);
      continue;
    }
    // A name that starts with a digit was assigned by the parser. It is written without ':', and
    // the group is shown by its wildcard or regexp alone.
    const bool custom_name = !is_ascii_digit(part.name[0]);
    // A suffix, or a prefix other than options.prefix, can only be written inside braces.
    bool needs_grouping =
        !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
    // Braces keep a following name character from being read as part of this group's name.
    if (!needs_grouping && custom_name && part.type == PartType::segment_wildcard &&
        part.modifier == Modifier::none && next && next->prefix.empty() && next->suffix.empty()) {
      if (next->type == PartType::fixed_text) {
        // Example: ":a" followed by fixed text "b" would read back as ":ab", so it is written
        // "{:a}b". An unnamed group that follows would be read back as this group's regexp, so
        // braces are added there too.
        needs_grouping = starts_with_name_code_point(next->value);
      } else {
        needs_grouping = is_ascii_digit(next->name[0]);
      }
    }
    // Braces keep a preceding prefix character from being taken as this group's prefix.
    if (!needs_grouping && part.prefix.empty() && previous &&
        previous->type == PartType::fixed_text && !previous->value.empty() &&
        options.prefix.size() == 1 && previous->value.back() == options.prefix[0]) {
      // Example: fixed "/" followed by ":id" with no prefix would read back as "/:id", with "/" as
      // the prefix. Writing "/{:id}" keeps the prefix empty.
      needs_grouping = true;
    }
    if (needs_grouping) result += '{';
    append_escaped(result, part.prefix, PATTERN_SPECIAL);
    if (custom_name) {
      result += ':';
      result += part.name;
    }
    if (part.type == PartType::regexp) {
      result += '(';
      result += part.value;
      result += ')';
    } else if (part.type == PartType::segment_wildcard && !custom_name) {
      result += '(';
      result += segment_wildcard_regexp(options);
      result += ')';
    } else if (part.type == PartType::full_wildcard) {
      // A '*' right after a group that has no modifier would be read back as that group's
      // modifier. In that case the wildcard is written as a parenthesised regexp. A named full
      // wildcard is always written as ":name(...)".
      if (!custom_name &&
          (!previous || previous->type == PartType::fixed_text ||
           previous->modifier != Modifier::none || needs_grouping || !part.prefix.empty())) {
        result += '*';
      } else {
        result += '(';
        result += FULL_WILDCARD_REGEXP;
        result += ')';
      }
    }
    if (part.type == PartType::segment_wildcard && custom_name && !part.suffix.empty() &&
        starts_with_name_code_point(part.suffix)) {
      // A suffix that starts with a name character gets a backslash. For example, name "a" with
      // suffix "b" is written "{:a\b}", not "{:ab}".
      result += '\\';
    }
    append_escaped(result, part.suffix, PATTERN_SPECIAL);
    if (needs_grouping) result += '}';
    result += modifier_string(part.modifier);
  }
  return result;
}

}  // namespace urlpattern
