/*
 * Parses a version string in one forward pass and prints a Version back as text. Parser keeps the
 * input and a cursor; version() reads major, dot, minor, dot, patch, then optional pre-release
 * identifiers after "-" and build identifiers after "+", and fails if any byte is left. Each
 * helper moves pos_ past what it accepts, and on failure returns a message from fail(), which
 * quotes the whole input. stray() reads text_[pos_], so it is only called while pos_ is inside the
 * text.
 */
#include "lib/semver/semver.hpp"

#include <charconv>
#include <cstddef>

#include "lib/text/ascii.hpp"

namespace semver {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

// Names a byte so that the message stays one readable line whatever the input holds.
std::string describe(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Only visible ASCII is quoted; a space, a control byte or a non-ASCII byte is shown in hex, so
  // a space becomes "byte 0x20".
  if (byte >= 0x21 && byte <= 0x7e) return std::string{'\'', c, '\''};
  return std::string{"byte 0x"} + ascii::LOWER_HEX_DIGITS[byte >> 4] +
         ascii::LOWER_HEX_DIGITS[byte & 0xf];
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::expected<Version, std::string> version() {
    Version v;
    auto major = number("major");
    if (!major) return std::unexpected(major.error());
    v.major = *major;
    if (auto dot = separator("minor"); !dot) return std::unexpected(dot.error());
    auto minor = number("minor");
    if (!minor) return std::unexpected(minor.error());
    v.minor = *minor;
    if (auto dot = separator("patch"); !dot) return std::unexpected(dot.error());
    auto patch = number("patch");
    if (!patch) return std::unexpected(patch.error());
    v.patch = *patch;

    // Pre-release is tried before build, so "1.2.3+b-1" has no pre-release: the "-" sits inside
    // the build identifier "b-1".
    if (at('-')) {
      ++pos_;
      auto ids = identifiers("pre-release", true);
      if (!ids) return std::unexpected(ids.error());
      v.pre_release = std::move(*ids);
    }
    if (at('+')) {
      ++pos_;
      auto ids = identifiers("build", false);
      if (!ids) return std::unexpected(ids.error());
      v.build = std::move(*ids);
    }
    // Leftover text fails with its offset, e.g. "1.2.3 " gives "unexpected byte 0x20 at offset 5".
    if (pos_ < text_.size()) return std::unexpected(stray());
    return v;
  }

 private:
  bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

  std::string fail(std::string_view what) const {
    return "invalid version \"" + std::string(text_) + "\": " + std::string(what);
  }

  std::string stray() const {
    return fail("unexpected " + describe(text_[pos_]) + " at offset " + std::to_string(pos_));
  }

  std::expected<void, std::string> separator(std::string_view next_part) {
    // Reaching the end here means the next part is missing, e.g. "1.2" gives "the patch version is
    // missing".
    if (pos_ == text_.size()) {
      return std::unexpected(fail("the " + std::string(next_part) + " version is missing"));
    }
    if (!at('.')) return std::unexpected(stray());
    ++pos_;
    return {};
  }

  std::expected<std::uint64_t, std::string> number(std::string_view part) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    const std::string_view digits = text_.substr(start, pos_ - start);
    const std::string name(part);
    if (digits.empty()) {
      // No digits: at the end of the text the part is missing; otherwise the byte is named, e.g.
      // "1.x.3" reports 'x' at offset 2.
      if (pos_ == text_.size()) return std::unexpected(fail("the " + name + " version is missing"));
      return std::unexpected(stray());
    }
    // A lone "0" is accepted; "01" is not.
    if (digits.size() > 1 && digits.front() == '0') {
      return std::unexpected(fail("leading zero in the " + name + " version"));
    }
    std::uint64_t value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // digits holds only decimal digits and at least one of them, so the only possible failure is a
    // value of 2^64 or more.
    if (result.ec == std::errc::result_out_of_range) {
      return std::unexpected(fail("the " + name + " version does not fit in 64 bits"));
    }
    return value;
  }

  // Dot-separated identifiers up to the first byte that cannot continue them. Numeric
  // pre-release identifiers take part in ordering, so they must be canonical; build
  // identifiers are free-form.
  std::expected<std::vector<std::string>, std::string> identifiers(std::string_view kind,
                                                                   bool canonical_numbers) {
    std::vector<std::string> ids;
    while (true) {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && is_identifier_char(text_[pos_])) ++pos_;
      const std::string_view id = text_.substr(start, pos_ - start);
      // An empty identifier is reported as a stray byte when the byte cannot end an identifier;
      // otherwise as empty, e.g. "1.2.3-" or "1.2.3-a..b".
      if (id.empty()) {
        if (pos_ < text_.size() && !at('.') && !at('+')) return std::unexpected(stray());
        return std::unexpected(
            fail("empty " + std::string(kind) + " identifier at offset " + std::to_string(start)));
      }
      // Only all-digit identifiers must be canonical: "01" fails, while "0" and "0a" pass.
      if (canonical_numbers && id.size() > 1 && id.front() == '0' &&
          id.find_first_not_of("0123456789") == std::string_view::npos) {
        return std::unexpected(fail("leading zero in the numeric " + std::string(kind) +
                                    " identifier \"" + std::string(id) + "\""));
      }
      ids.emplace_back(id);
      // Any byte other than "." ends the list; version() then decides whether that byte may
      // follow.
      if (!at('.')) return ids;
      ++pos_;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

std::string join(const std::vector<std::string>& ids) {
  std::string out;
  for (const auto& id : ids) {
    if (!out.empty()) out += '.';
    out += id;
  }
  return out;
}

}  // namespace

std::expected<Version, std::string> parse(std::string_view text) { return Parser(text).version(); }

// Empty identifier lists print no "-" or "+". parse never yields an empty list after a separator
// and rejects leading zeros, so printing a parsed Version gives back its input text.
std::string to_string(const Version& version) {
  std::string out = std::to_string(version.major) + '.' + std::to_string(version.minor) + '.' +
                    std::to_string(version.patch);
  if (!version.pre_release.empty()) out += '-' + join(version.pre_release);
  if (!version.build.empty()) out += '+' + join(version.build);
  return out;
}

}  // namespace semver
