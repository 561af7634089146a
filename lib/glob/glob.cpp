#include "lib/glob/glob.hpp"

#include <cstddef>
#include <optional>

#include "lib/utf/utf.hpp"

namespace glob {
namespace {

// Text bytes that are not valid UTF-8 decode to values above the code point range, one per
// byte, so that no pattern character equals them while "?" and "*" still step over them.
constexpr char32_t INVALID_BYTE_BASE = 0x110000;

// The code point at `at`, or nothing where the bytes there are not valid UTF-8.
std::optional<utf::Decoded> decode_utf8(std::string_view s, std::size_t at) {
  const std::string_view rest = s.substr(at);
  const utf::Decoded d = utf::decode_utf8(rest);
  if (!utf::is_valid_utf8(rest.substr(0, d.length))) return std::nullopt;
  return d;
}

utf::Decoded decode_text(std::string_view s, std::size_t at) {
  if (auto d = decode_utf8(s, at)) return *d;
  return {INVALID_BYTE_BASE + static_cast<unsigned char>(s[at]), 1};
}

std::string at_offset(std::size_t offset) { return " at offset " + std::to_string(offset); }

}  // namespace

std::expected<Pattern, std::string> compile(std::string_view text) {
  Pattern pattern;
  pattern.text_ = std::string(text);
  using Kind = Pattern::Token::Kind;

  std::size_t at = 0;
  // Reads one pattern character, taking a backslash as making the next one literal.
  auto read_char = [&]() -> std::expected<char32_t, std::string> {
    if (text[at] == '\\') {
      if (at + 1 == text.size()) return std::unexpected("trailing backslash" + at_offset(at));
      ++at;
    }
    const auto d = decode_utf8(text, at);
    if (!d) return std::unexpected("invalid UTF-8" + at_offset(at));
    at += d->length;
    return d->code_point;
  };

  while (at < text.size()) {
    const char c = text[at];
    if (c == '*') {
      ++at;
      // Consecutive stars match what one star matches.
      if (pattern.tokens_.empty() || pattern.tokens_.back().kind != Kind::star) {
        pattern.tokens_.emplace_back(Kind::star);
      }
      continue;
    }
    if (c == '?') {
      ++at;
      pattern.tokens_.emplace_back(Kind::any_one);
      continue;
    }
    if (c == '[') {
      const std::size_t open = at++;
      Pattern::Token token(Kind::bracket);
      if (at < text.size() && (text[at] == '!' || text[at] == '^')) {
        token.negated = true;
        ++at;
      }
      bool first = true;
      for (;;) {
        if (at >= text.size()) return std::unexpected("unclosed bracket" + at_offset(open));
        if (text[at] == ']' && !first) {
          ++at;
          break;
        }
        first = false;
        const std::size_t range_at = at;
        auto low = read_char();
        if (!low) return std::unexpected(low.error());
        char32_t high = *low;
        if (at + 1 < text.size() && text[at] == '-' && text[at + 1] != ']') {
          ++at;
          auto last = read_char();
          if (!last) return std::unexpected(last.error());
          if (*last < *low) return std::unexpected("reversed range" + at_offset(range_at));
          high = *last;
        }
        token.ranges.push_back({*low, high});
      }
      pattern.tokens_.push_back(std::move(token));
      continue;
    }
    auto literal = read_char();
    if (!literal) return std::unexpected(literal.error());
    pattern.tokens_.emplace_back(Kind::literal, *literal);
  }
  return pattern;
}

bool Pattern::matches(std::string_view text) const {
  auto token_matches = [](const Token& token, char32_t cp) {
    switch (token.kind) {
      case Token::Kind::literal:
        return token.literal == cp;
      case Token::Kind::any_one:
        return true;
      case Token::Kind::bracket: {
        bool in = false;
        for (const Range& r : token.ranges) in = in || (cp >= r.first && cp <= r.last);
        return in != token.negated;
      }
      case Token::Kind::star:
        break;
    }
    return false;
  };

  // Greedy stars with one resume point: on a mismatch, the latest star takes one more
  // character and matching resumes after it. Earlier stars never need to grow, because every
  // other token matches exactly one character, so the work stays bounded by text x pattern.
  constexpr std::size_t NONE = static_cast<std::size_t>(-1);
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star_p = NONE;
  std::size_t star_t = 0;
  while (t < text.size()) {
    if (p < tokens_.size() && tokens_[p].kind == Token::Kind::star) {
      star_p = ++p;
      star_t = t;
      continue;
    }
    const utf::Decoded d = decode_text(text, t);
    if (p < tokens_.size() && token_matches(tokens_[p], d.code_point)) {
      ++p;
      t += d.length;
      continue;
    }
    if (star_p == NONE) return false;
    p = star_p;
    star_t += decode_text(text, star_t).length;
    t = star_t;
  }
  while (p < tokens_.size() && tokens_[p].kind == Token::Kind::star) ++p;
  return p == tokens_.size();
}

}  // namespace glob
