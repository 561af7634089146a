/*
 * Splits a pattern string into tokens, one UTF-8 code point at a time. run() dispatches on each
 * code point; ':' names and '(' regular-expression groups are scanned by their own methods, and an
 * end token at the input's length closes the list. Tokens hold views into the input, so the input
 * must outlive them. index_ marks the current token's start, and next_index_ the byte after the
 * last code point read. Under the strict policy the first error ends tokenizing; under the lenient
 * one it becomes an invalid_character token and scanning continues.
 */
#include "lib/urlpattern/tokenizer.hpp"

#include <unicode/uchar.h>

#include "lib/utf/utf.hpp"

namespace urlpattern {

char32_t next_code_point(std::string_view s, std::size_t& at) {
  const utf::Decoded d = utf::decode_utf8(s.substr(at));
  at += d.length;
  return d.code_point;
}

// '$' and '_' are allowed anywhere; otherwise the first character needs ID_Start and later ones
// ID_Continue, ZWNJ or ZWJ.
bool is_valid_name_code_point(char32_t c, bool first) {
  const auto cp = static_cast<UChar32>(c);
  if (c == U'$' || c == U'_') return true;
  if (first) return u_hasBinaryProperty(cp, UCHAR_ID_START);
  return c == 0x200C || c == 0x200D || u_hasBinaryProperty(cp, UCHAR_ID_CONTINUE);
}

namespace {

class Tokenizer {
 public:
  Tokenizer(std::string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  std::expected<std::vector<Token>, std::string> run() {
    const std::size_t size = input_.size();
    // Each token takes at least one byte, and the end token none.
    tokens_.reserve(size + 1);
    while (index_ < size) {
      seek_and_get(index_);
      if (code_point_ == U'*') {
        add_default(TokenType::asterisk);
      } else if (code_point_ == U'+' || code_point_ == U'?') {
        add_default(TokenType::other_modifier);
      } else if (code_point_ == U'\\') {
        // Lenient: the lone backslash becomes an invalid character, and index_ reaches the end,
        // which ends the loop.
        if (next_index_ == size) {
          if (!error(next_index_, index_, "a backslash ends the pattern")) return fail();
          continue;
        }
        const std::size_t escaped_index = next_index_;
        get_next();
        // The token starts at the backslash but its value is only the escaped code point, e.g.
        // "\:" gives ":".
        add(TokenType::escaped_character, next_index_, escaped_index, next_index_ - escaped_index);
      } else if (code_point_ == U'{') {
        add_default(TokenType::open);
      } else if (code_point_ == U'}') {
        add_default(TokenType::close);
      } else if (code_point_ == U':') {
        if (!name()) return fail();
      } else if (code_point_ == U'(') {
        if (!regexp()) return fail();
      } else {
        add_default(TokenType::character);
      }
    }
    add(TokenType::end, index_, index_, 0);
    return std::move(tokens_);
  }

 private:
  void get_next() { code_point_ = next_code_point(input_, next_index_); }
  void seek_and_get(std::size_t at) {
    next_index_ = at;
    get_next();
  }

  void add(TokenType type, std::size_t next_position, std::size_t value_position,
           std::size_t value_length) {
    tokens_.push_back({type, index_, input_.substr(value_position, value_length)});
    index_ = next_position;
  }
  void add_default(TokenType type) { add(type, next_index_, index_, next_index_ - index_); }

  // Strict: records the reason and reports failure. Lenient: emits an invalid character.
  bool error(std::size_t next_position, std::size_t value_position, const char* reason) {
    if (policy_ == TokenizePolicy::strict) {
      reason_ = std::string(reason) + " (at offset " + std::to_string(index_) + ")";
      return false;
    }
    // Scanning resumes at next_position: after a bad name just the ':' is consumed, after a bad
    // regexp group just the '(', whose contents are then tokenized as ordinary characters.
    add(TokenType::invalid_character, next_position, value_position,
        next_position - value_position);
    return true;
  }
  std::unexpected<std::string> fail() const { return std::unexpected(reason_); }

  bool name() {
    // The name token's value excludes the ':'; "a:" or ":1" names nothing.
    const std::size_t name_start = next_index_;
    std::size_t name_position = name_start;
    while (name_position < input_.size()) {
      seek_and_get(name_position);
      if (!is_valid_name_code_point(code_point_, name_position == name_start)) break;
      name_position = next_index_;
    }
    if (name_position <= name_start) return error(name_start, index_, "a ':' names no group");
    add(TokenType::name, name_position, name_start, name_position - name_start);
    return true;
  }

  bool regexp() {
    // Scans from after '(' to the matching ')', counting nesting in depth: ASCII only, no leading
    // '?', an escape skips the next character, and a nested '(' must be followed by '?'.
    const std::size_t size = input_.size();
    std::size_t depth = 1;
    std::size_t position = next_index_;
    const std::size_t start = position;
    while (position < size) {
      seek_and_get(position);
      if (code_point_ > 0x7F) {
        return error(start, index_, "a regular expression group holds a non-ASCII character");
      }
      if (position == start && code_point_ == U'?') {
        return error(start, index_, "a regular expression group starts with '?'");
      }
      if (code_point_ == U'\\') {
        // Every character here is ASCII and one byte, so this means the backslash is the last
        // byte.
        if (position == size - 1) {
          return error(start, index_, "a regular expression group ends in a backslash");
        }
        get_next();
        if (code_point_ > 0x7F) {
          return error(start, index_, "a regular expression group holds a non-ASCII character");
        }
        position = next_index_;
        continue;
      }
      if (code_point_ == U')') {
        if (--depth == 0) {
          position = next_index_;
          break;
        }
      } else if (code_point_ == U'(') {
        ++depth;
        if (position == size - 1) {
          return error(start, index_, "a regular expression group is not closed");
        }
        const std::size_t temporary = next_index_;
        get_next();
        if (code_point_ != U'?') {
          return error(start, index_,
                       "a regular expression group holds a capturing group; use (?:...)");
        }
        // The '?' was only peeked at; next_index_ goes back so the '?' is scanned next as an
        // ordinary character.
        next_index_ = temporary;
      }
      position = next_index_;
    }
    if (depth != 0) return error(start, index_, "a regular expression group is not closed");
    // Excludes both parentheses: for "(a+)" at offset 0, start is 1, position ends at 4 and length
    // is 2, giving "a+".
    const std::size_t length = position - start - 1;
    if (length == 0) return error(start, index_, "a regular expression group is empty");
    add(TokenType::regexp, position, start, length);
    return true;
  }

  std::string_view input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_index_ = 0;
  char32_t code_point_ = 0;
  std::string reason_;
};

}  // namespace

std::expected<std::vector<Token>, std::string> tokenize(std::string_view input,
                                                        TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

}  // namespace urlpattern
