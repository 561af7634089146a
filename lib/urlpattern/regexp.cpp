/*
 * Translates one JavaScript regular expression in Unicode sets mode into PCRE2 text by recursive
 * descent. Translator walks the source with a byte offset and appends each translated piece to one
 * output string. It stops at the first error and keeps its message. Disjunctions, alternatives and
 * terms call down to atoms, groups and escapes. Character classes are gathered into ClassSet
 * values, which keep bracket members, one-character expressions and multi-character strings apart
 * until alternation() or a negation turns them into text. Group names go into the caller's map, so
 * several translations share one numbering.
 */
#include "lib/urlpattern/regexp.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <optional>
#include <vector>

#include "lib/text/ascii.hpp"
#include "lib/urlpattern/tokenizer.hpp"
#include "lib/urlpattern/unicode_property.hpp"
#include "lib/utf/utf.hpp"

namespace urlpattern {
namespace {

// JavaScript's "." excludes the line terminators, and its "\s" is the Unicode white space.
constexpr std::string_view DOT = "[^\\x{a}\\x{d}\\x{2028}\\x{2029}]";
// Matches one character of any kind, line terminators included; it stands for "[^]" and for
// negations that exclude through a lookahead.
constexpr std::string_view ANY_CHARACTER = "(?s:.)";
// An empty negative lookahead, which never succeeds; the translation of a class with no members,
// such as "[]".
constexpr std::string_view NEVER = "(?!)";
// Bracket members, not a whole bracket: used as the content of "\s" in a class union and inside
// "[^...]" for "\S".
constexpr std::string_view SPACE_SET =
    "\\x{9}-\\x{d}\\x{20}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}"
    "\\x{205f}\\x{3000}\\x{feff}";
// Largest count accepted in "{n}", "{n,}" and "{n,m}"; larger counts are rejected.
constexpr unsigned MAX_REPEAT = 65535;

bool is_ascii_alnum(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Writes a code point so PCRE2 reads it as that character only, in and out of brackets: ASCII
// letters and digits as themselves, anything else as a hex escape, e.g. '/' becomes "\x{2f}" and
// U+1F600 "\x{1f600}". The buffer fits the longest form, "\x{" plus eight hex digits and "}".
std::string literal(char32_t c) {
  if (is_ascii_alnum(c)) return std::string(1, static_cast<char>(c));
  char buffer[16];
  const int n = std::snprintf(buffer, sizeof buffer, "\\x{%x}", static_cast<unsigned>(c));
  return std::string(buffer, static_cast<std::size_t>(n));
}

// A class's members, kept apart by how PCRE2 can express them.
struct ClassSet {
  std::string bracket;               // members written inside one PCRE2 bracket
  std::vector<std::string> singles;  // expressions matching one character each
  std::vector<std::string> strings;  // alternatives of several characters (or none)

  // Bracket texts are plain member lists, so a union concatenates them, e.g. "a-z" plus "\d" gives
  // "a-z\d"; singles and strings are appended.
  void merge(ClassSet&& other) {
    bracket += other.bracket;
    std::move(other.singles.begin(), other.singles.end(), std::back_inserter(singles));
    std::move(other.strings.begin(), other.strings.end(), std::back_inserter(strings));
  }

  // The members as one alternation, longest strings first as JavaScript tries them.
  std::string alternation() const {
    // Example: strings "ab" and "abc", single "[^x]" and bracket "0-9" give
    // "(?:abc|ab|[^x]|[0-9])"; the stable sort keeps strings of equal length in source order.
    std::vector<std::string> sorted = strings;
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
      return a.size() > b.size();
    });
    std::vector<std::string> alternatives;
    for (std::string& s : sorted) alternatives.push_back(std::move(s));
    for (const std::string& s : singles) alternatives.push_back(s);
    if (!bracket.empty()) alternatives.push_back("[" + bracket + "]");
    if (alternatives.empty()) return std::string(NEVER);
    // A lone alternative needs no group, e.g. a bracket "a-z" gives just "[a-z]".
    if (alternatives.size() == 1) return alternatives.front();
    std::string out = "(?:";
    for (std::size_t i = 0; i < alternatives.size(); ++i) {
      if (i) out += '|';
      out += alternatives[i];
    }
    return out + ")";
  }
};

// Each parsing method returns false or nullopt after error() or fail() has stored the message, and
// the first failure propagates up to run(). One object translates one source, since pos_, out_ and
// captures_ are never reset.
class Translator {
 public:
  Translator(std::string_view source, GroupNames& names) : src_(source), names_(names) {}

  std::expected<TranslatedRegexp, std::string> run() {
    if (!disjunction()) return std::unexpected(error_);
    // A ')' with no open group makes disjunction() return early, and this check turns the leftover
    // input into an error.
    if (!eof()) return std::unexpected(fail("unmatched ')'"));
    return TranslatedRegexp{std::move(out_), captures_};
  }

 private:
  bool eof() const { return pos_ >= src_.size(); }
  // cur() and peek() return '\0' past the end, so tests such as cur() == ')' simply fail there;
  // eof() tells that apart from a real NUL.
  char cur() const { return eof() ? '\0' : src_[pos_]; }
  char peek(std::size_t ahead) const {
    return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0';
  }
  bool starts(std::string_view s) const { return src_.substr(pos_).starts_with(s); }

  std::string fail(std::string_view reason) {
    error_ = "invalid regular expression /" + std::string(src_) + "/: " + std::string(reason);
    return error_;
  }
  bool error(std::string_view reason) {
    fail(reason);
    return false;
  }

  bool disjunction() {
    if (!alternative()) return false;
    // Each '|' is copied as is; alternatives may be empty, as in "a|" or "|b".
    while (cur() == '|' && !eof()) {
      ++pos_;
      out_ += '|';
      if (!alternative()) return false;
    }
    return true;
  }

  bool alternative() {
    // Stops without consuming '|' or ')', leaving them to disjunction() and close_group().
    while (!eof() && cur() != '|' && cur() != ')') {
      if (!term()) return false;
    }
    return true;
  }

  bool term() {
    const char c = cur();
    // Assertions are copied unchanged and may not carry a quantifier, e.g. "^*" fails with
    // "nothing to repeat".
    if (c == '^' || c == '$') {
      out_ += c;
      ++pos_;
      return not_quantified();
    }
    if (starts("\\b") || starts("\\B")) {
      out_ += src_.substr(pos_, 2);
      pos_ += 2;
      return not_quantified();
    }
    // Tested here, before atom(), so group() never reads "(?<=" as a named group. The lookbehind
    // openers are four bytes, with '<' as their third byte, and the lookahead openers three; the
    // body is translated recursively, and no quantifier may follow.
    if (starts("(?=") || starts("(?!") || starts("(?<=") || starts("(?<!")) {
      const std::size_t length = peek(2) == '<' ? 4 : 3;
      out_ += src_.substr(pos_, length);
      pos_ += length;
      if (!disjunction() || !close_group()) return false;
      return not_quantified();
    }
    if (!atom()) return false;
    return quantifier();
  }

  bool not_quantified() {
    const char c = cur();
    if (c == '*' || c == '+' || c == '?' || c == '{') return error("nothing to repeat");
    return true;
  }

  bool close_group() {
    if (cur() != ')') return error("a group is not closed");
    ++pos_;
    out_ += ')';
    return true;
  }

  bool atom() {
    const char c = cur();
    switch (c) {
      // atom() never sees '|' or ')', which alternative() stops at; any other plain character
      // becomes one literal, its whole UTF-8 sequence read at once.
      case '.':
        ++pos_;
        out_ += DOT;
        return true;
      case '(':
        return group();
      case '[': {
        auto set = character_class();
        if (!set) return false;
        out_ += *set;
        return true;
      }
      case '\\':
        return atom_escape();
      case '*':
      case '+':
      case '?':
      case '{':
        return error("nothing to repeat");
      case '}':
      case ']':
        return error(std::string("lone '") + c + "'");
      default:
        out_ += literal(next_code_point(src_, pos_));
        return true;
    }
  }

  bool group() {
    if (starts("(?:")) {
      pos_ += 3;
      out_ += "(?:";
    } else if (starts("(?<")) {
      pos_ += 2;
      const auto name = group_name();
      if (!name) return false;
      ++captures_;
      out_ += "(?<" + *name + ">";
    } else if (starts("(?")) {
      return error("unsupported group syntax");
    } else {
      ++pos_;
      ++captures_;
      out_ += '(';
    }
    return disjunction() && close_group();
  }

  // "<name>" (pos_ at "<"): the PCRE2 name that stands for it. JavaScript's names may be
  // longer than PCRE2's and hold "$" and escapes, so each name gets a short one of its own, the
  // same in every part of the expression.
  std::optional<std::string> group_name() {
    ++pos_;
    std::u32string name;
    while (!eof() && cur() != '>') {
      char32_t c = 0;
      if (cur() == '\\') {
        ++pos_;
        if (cur() != 'u') break;
        ++pos_;
        const auto escaped = unicode_escape();
        if (!escaped) break;
        c = *escaped;
      } else {
        c = next_code_point(src_, pos_);
      }
      // The same identifier rules as the tokenizer's names, applied to the character an escape
      // stands for. A character that fails ends the loop, and the '>' check below reports it.
      const bool start =
          c == U'$' || c == U'_' || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_START);
      const bool part = start || c == 0x200C || c == 0x200D ||
                        u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_CONTINUE);
      if (!(name.empty() ? start : part)) break;
      name.push_back(c);
    }
    if (cur() != '>' || name.empty()) {
      error("invalid group name");
      return std::nullopt;
    }
    ++pos_;
    // A name seen before, in this expression or in an earlier one sharing names_, keeps its
    // number; a new one takes the next, e.g. "(?<year>..)(?<month>..)" gives n0 and n1, and
    // "\k<year>" also gives n0.
    const auto [entry, added] = names_.try_emplace(utf::utf32_to_utf8(name), names_.size());
    return "n" + std::to_string(entry->second);
  }

  std::optional<unsigned> decimal() {
    // Returns nullopt without consuming when no digit is present.
    if (cur() < '0' || cur() > '9') return std::nullopt;
    unsigned long value = 0;
    while (cur() >= '0' && cur() <= '9') {
      // Capped at 2^30, so a digit string of any length still yields a value above MAX_REPEAT,
      // which the caller rejects.
      value = std::min<unsigned long>(value * 10 + static_cast<unsigned>(cur() - '0'), 1u << 30);
      ++pos_;
    }
    return static_cast<unsigned>(value);
  }

  bool quantifier() {
    const char c = cur();
    if (c == '*' || c == '+' || c == '?') {
      out_ += c;
      ++pos_;
    } else if (c == '{') {
      ++pos_;
      const auto low = decimal();
      if (!low) return error("incomplete quantifier");
      // For "{n}" high equals low; for "{n,}" the missing second number leaves high empty and sets
      // open_ended.
      std::optional<unsigned> high = low;
      bool open_ended = false;
      if (cur() == ',') {
        ++pos_;
        high = decimal();
        open_ended = !high;
      }
      if (cur() != '}') return error("incomplete quantifier");
      ++pos_;
      if (high && *high < *low) return error("numbers out of order in quantifier");
      if (*low > MAX_REPEAT || (high && *high > MAX_REPEAT)) {
        return error("repeat counts above 65535 are not supported");
      }
      // Output is normalised: "{3}" and "{3,3}" both give "{3}", "{2,}" stays "{2,}" and "{2,5}"
      // stays "{2,5}".
      out_ += '{' + std::to_string(*low);
      if (open_ended) {
        out_ += ',';
      } else if (*high != *low) {
        out_ += ',' + std::to_string(*high);
      }
      out_ += '}';
    } else {
      return true;
    }
    // A trailing '?' makes the quantifier lazy; a further quantifier, as in "a**" or "a{2}{3}", is
    // an error.
    if (cur() == '?') {
      out_ += '?';
      ++pos_;
    }
    return not_quantified();
  }

  // Reads exactly n hex digits.
  std::optional<char32_t> hex_digits(std::size_t n) {
    // Digits are read through peek(), and pos_ moves only once all n are valid, so a failure
    // leaves pos_ on the first digit.
    char32_t value = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const int digit = ascii::hex_value(peek(i));
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<char32_t>(digit);
    }
    pos_ += n;
    return value;
  }

  // "\u" escapes: "\u{...}", "\uXXXX", or a surrogate pair of two "\uXXXX".
  std::optional<char32_t> unicode_escape() {
    if (cur() == '{') {
      ++pos_;
      char32_t value = 0;
      std::size_t digits = 0;
      while (ascii::hex_value(cur()) >= 0) {
        value = value * 16 + static_cast<char32_t>(ascii::hex_value(cur()));
        if (value > 0x10FFFF) return std::nullopt;
        ++pos_, ++digits;
      }
      if (digits == 0 || cur() != '}') return std::nullopt;
      ++pos_;
      return value;
    }
    const auto unit = hex_digits(4);
    if (!unit) return std::nullopt;
    if (*unit >= 0xD800 && *unit <= 0xDBFF && starts("\\u")) {
      const std::size_t saved = pos_;
      pos_ += 2;
      const auto low = hex_digits(4);
      if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
        return 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
      }
      pos_ = saved;
    }
    return unit;
  }

  // A character escape after a backslash (pos_ at the escaped character). Returns the code
  // point; on failure records the reason and returns nullopt.
  std::optional<char32_t> character_escape(bool in_class) {
    const char c = cur();
    ++pos_;
    switch (c) {
      case 'f':
        return U'\f';
      case 'n':
        return U'\n';
      case 'r':
        return U'\r';
      case 't':
        return U'\t';
      case 'v':
        return U'\v';
      // A control escape is the letter mod 32, so "\cJ" and "\cj" both give 10, a line feed;
      // anything else after "\c" is an invalid escape.
      case 'c': {
        const char letter = cur();
        if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) break;
        ++pos_;
        return static_cast<char32_t>(letter % 32);
      }
      // "\0" is NUL only when no digit follows; "\01" is rejected.
      case '0':
        if (cur() >= '0' && cur() <= '9') break;
        return U'\0';
      // Exactly two hex digits: "\x41" is 'A', "\x4" is an error.
      case 'x':
        if (auto value = hex_digits(2)) return value;
        break;
      case 'u': {
        const auto value = unicode_escape();
        if (!value) break;
        if (*value >= 0xD800 && *value <= 0xDFFF) {
          error("escapes of lone surrogates are not supported");
          return std::nullopt;
        }
        return value;
      }
      default:
        // Identity escapes: the syntax characters anywhere, and inside a class also the reserved
        // punctuators. "\b" is backspace only in a class; outside one term() has already taken it
        // as a word boundary.
        if (std::string_view("^$\\.*+?()[]{}|/").find(c) != std::string_view::npos) return c;
        if (in_class && std::string_view("&-!#%,:;<=>@`~").find(c) != std::string_view::npos) {
          return c;
        }
        if (in_class && c == 'b') return U'\b';
        break;
    }
    error(std::string("invalid escape '\\") + c + "'");
    return std::nullopt;
  }

  // "\d", "\s", "\w", "\p{...}" and their negations, as class members; nullopt if the
  // character after the backslash starts no class escape, or on error (error_ set).
  std::optional<ClassSet> class_escape(bool& failed) {
    // Returns a ClassSet so one routine serves classes and lone escapes. "\d", "\D", "\w" and "\W"
    // keep their PCRE2 form inside a bracket, "\s" becomes SPACE_SET, and "\S" becomes its own
    // "[^...]" single, since a bracket union cannot hold a negated set.
    const char c = cur();
    ClassSet set;
    switch (c) {
      case 'd':
      case 'D':
      case 'w':
      case 'W':
        ++pos_;
        set.bracket = std::string("\\") + c;
        return set;
      case 's':
        ++pos_;
        set.bracket = SPACE_SET;
        return set;
      case 'S':
        ++pos_;
        set.singles.push_back("[^" + std::string(SPACE_SET) + "]");
        return set;
      case 'p':
      case 'P': {
        ++pos_;
        const auto body = property_body();
        if (!body) {
          failed = true;
          return std::nullopt;
        }
        // property_members gives bracket members for the name or name=value, negated for "\P"; its
        // error message is passed on.
        auto members = property_members(*body, c == 'P');
        if (!members) {
          error(members.error());
          failed = true;
          return std::nullopt;
        }
        set.bracket = std::move(*members);
        return set;
      }
      default:
        return std::nullopt;
    }
  }

  // "{...}" after "\p": the name, or the name, "=" and the value, in letters, digits and "_".
  std::optional<std::string_view> property_body() {
    // The body runs to the first '}'; a missing '{' or '}' is an error. Example:
    // "\p{Script=Greek}" gives "Script=Greek", and pos_ ends after the '}'.
    const std::size_t close = cur() == '{' ? src_.find('}', pos_) : std::string_view::npos;
    if (close == std::string_view::npos) {
      error("invalid property escape");
      return std::nullopt;
    }
    const std::string_view body = src_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    for (const char c : body) {
      if (!(c == '_' || c == '=' || is_ascii_alnum(static_cast<unsigned char>(c)))) {
        error("invalid property escape");
        return std::nullopt;
      }
    }
    return body;
  }

  bool atom_escape() {
    ++pos_;
    if (eof()) return error("'\\' at end of expression");
    const char c = cur();
    // A digit from 1 to 9 and any digits after it form a backreference by number, e.g. "\12"
    // becomes "\g{12}"; decimal() cannot fail because a digit is present.
    if (c >= '1' && c <= '9') {
      // Unset groups match the empty string, as in JavaScript (PCRE2_MATCH_UNSET_BACKREF).
      out_ += "\\g{" + std::to_string(*decimal()) + "}";
      return true;
    }
    // "\k<name>" goes through group_name(), so it gets the group's PCRE2 name whether the group
    // comes before or after it.
    if (c == 'k') {
      ++pos_;
      if (cur() != '<') return error("invalid named reference");
      const auto name = group_name();
      if (!name) return false;
      out_ += "\\k<" + *name + ">";
      return true;
    }
    bool failed = false;
    // A class escape outside a class is written as its alternation, e.g. "\d" as "[\d]"; failed
    // tells a bad "\p{...}" apart from an escape that is simply no class escape.
    if (auto set = class_escape(failed)) {
      out_ += set->alternation();
      return true;
    }
    if (failed) return false;
    const auto cp = character_escape(false);
    if (!cp) return false;
    out_ += literal(*cp);
    return true;
  }

  // One character of a class: plain, or escaped; syntax characters must be escaped.
  std::optional<char32_t> class_set_character() {
    if (eof()) {
      error("a class is not closed");
      return std::nullopt;
    }
    const char c = cur();
    if (c == '\\') {
      ++pos_;
      if (eof()) {
        error("'\\' at end of expression");
        return std::nullopt;
      }
      return character_escape(true);
    }
    // A '-' reaching here is misplaced: ranges and "--" are recognised by the callers after a
    // member has been read.
    if (std::string_view("()[]{}/-|").find(c) != std::string_view::npos) {
      error(std::string("'") + c + "' must be escaped in a class");
      return std::nullopt;
    }
    // A reserved punctuator is an error only when doubled, e.g. "[a!!]"; a single '!' is an
    // ordinary member.
    if (c == peek(1) && std::string_view("&!#$%*+,.:;<=>?@^`~").find(c) != std::string_view::npos) {
      error(std::string("'") + c + c + "' is reserved in a class");
      return std::nullopt;
    }
    return next_code_point(src_, pos_);
  }

  // "\q{abc|d}": single characters join the bracket, longer strings become alternatives.
  std::optional<ClassSet> class_strings() {
    // Skips "\q{"; items are read with class_set_character(), so escapes work inside them.
    pos_ += 3;
    ClassSet set;
    for (;;) {
      std::vector<char32_t> chars;
      while (!eof() && cur() != '|' && cur() != '}') {
        const auto cp = class_set_character();
        if (!cp) return std::nullopt;
        chars.push_back(*cp);
      }
      if (eof()) {
        error("a \\q{...} is not closed");
        return std::nullopt;
      }
      // One character joins the bracket; zero or several become a string, e.g. "\q{abc|d|}" gives
      // bracket "d" and strings "abc" and "".
      if (chars.size() == 1) {
        set.bracket += literal(chars[0]);
      } else {
        std::string s;
        for (const char32_t ch : chars) s += literal(ch);
        set.strings.push_back(std::move(s));
      }
      const char separator = cur();
      ++pos_;
      if (separator == '}') return set;
    }
  }

  struct Operand {
    ClassSet set;
    // Marks an operand written directly as a range such as "a-z", which a set operation rejects.
    bool is_range = false;
  };

  std::optional<Operand> class_operand() {
    if (cur() == '[') {
      ++pos_;
      bool negated = false;
      auto nested = class_contents(negated);
      if (!nested) return std::nullopt;
      if (!negated) return Operand{std::move(*nested)};
      auto expression = negated_expression(*nested);
      if (!expression) return std::nullopt;
      ClassSet set;
      set.singles.push_back(std::move(*expression));
      return Operand{std::move(set)};
    }
    if (starts("\\q{")) {
      auto strings = class_strings();
      if (!strings) return std::nullopt;
      return Operand{std::move(*strings)};
    }
    if (cur() == '\\') {
      ++pos_;
      bool failed = false;
      if (auto set = class_escape(failed)) return Operand{std::move(*set)};
      if (failed) return std::nullopt;
      // No class escape: step back so class_set_character() reads the whole character escape from
      // the backslash.
      --pos_;
    }
    const auto low = class_set_character();
    if (!low) return std::nullopt;
    ClassSet set;
    set.bracket = literal(*low);
    // A '-' starts a range only if not doubled, since "--" is subtraction: "a-z" is a range, while
    // in "a--b" the operand is just 'a'.
    if (cur() != '-' || peek(1) == '-') return Operand{std::move(set)};
    ++pos_;
    const auto high = class_set_character();
    if (!high) return std::nullopt;
    if (*high < *low) {
      error("range out of order in class");
      return std::nullopt;
    }
    set.bracket += "-" + literal(*high);
    return Operand{std::move(set), true};
  }

  // Negation must still consume exactly one character. Strings cannot be negated. A bracket alone
  // becomes "[^...]", and an empty class becomes ANY_CHARACTER, as "[^]" matches anything. With
  // singles, a negative lookahead over the whole alternation guards one ANY_CHARACTER.
  std::optional<std::string> negated_expression(const ClassSet& set) {
    if (!set.strings.empty()) {
      error("a negated class cannot hold strings");
      return std::nullopt;
    }
    if (set.singles.empty()) {
      if (set.bracket.empty()) return std::string(ANY_CHARACTER);
      return "[^" + set.bracket + "]";
    }
    return "(?:(?!" + set.alternation() + ")" + std::string(ANY_CHARACTER) + ")";
  }

  // After "[" of a class: its members up to and including "]".
  std::optional<ClassSet> class_contents(bool& negated) {
    // Whether the class is a union or a set operation is decided by what follows the first
    // operand; "[]" is an empty set.
    negated = cur() == '^';
    if (negated) ++pos_;
    if (cur() == ']') {
      ++pos_;
      return ClassSet{};
    }
    auto first = class_operand();
    if (!first) return std::nullopt;
    const bool intersection = starts("&&");
    const bool subtraction = starts("--");
    if (!intersection && !subtraction) {
      ClassSet set = std::move(first->set);
      while (cur() != ']') {
        if (eof()) {
          error("a class is not closed");
          return std::nullopt;
        }
        // A union may not be followed by "&&" or "--", e.g. "[ab&&c]" fails.
        if (starts("&&") || starts("--")) {
          error("set operations must not be mixed with a union; nest them in brackets");
          return std::nullopt;
        }
        auto next = class_operand();
        if (!next) return std::nullopt;
        set.merge(std::move(next->set));
      }
      ++pos_;
      return set;
    }
    const std::string_view op = intersection ? "&&" : "--";
    std::vector<ClassSet> operands;
    operands.push_back(std::move(first->set));
    bool any_range = first->is_range;
    // Only the operator seen first is repeated, so "[a&&b--c]" stops the loop at "--" and fails at
    // the ']' check below.
    while (starts(op)) {
      pos_ += 2;
      if (intersection && cur() == '&') {
        error("'&&&' in a class");
        return std::nullopt;
      }
      auto next = class_operand();
      if (!next) return std::nullopt;
      any_range = any_range || next->is_range;
      operands.push_back(std::move(next->set));
    }
    if (cur() != ']') {
      error(eof() ? "a class is not closed" : "set operations must not be mixed");
      return std::nullopt;
    }
    ++pos_;
    // "[a-z&&b]" fails here, while "[[a-z]&&b]" passes because the nested class is an operand
    // without is_range.
    if (any_range) {
      error("a range in a set operation must be nested in brackets");
      return std::nullopt;
    }
    for (const ClassSet& s : operands) {
      if (!s.strings.empty()) {
        error("strings in a class set operation are not supported");
        return std::nullopt;
      }
    }
    // A single character: every operand but the last is tested by a lookahead, which the
    // last one then consumes; subtraction tests the later operands negatively instead.
    std::string expression = "(?:";
    // Examples: "[\d&&[0-1]]" gives "(?:(?=[\d])[0-1])", and "[[a-z]--a]" gives
    // "(?:(?![a])[a-z])".
    if (intersection) {
      for (std::size_t i = 0; i + 1 < operands.size(); ++i) {
        expression += "(?=" + operands[i].alternation() + ")";
      }
      expression += operands.back().alternation();
    } else {
      for (std::size_t i = 1; i < operands.size(); ++i) {
        expression += "(?!" + operands[i].alternation() + ")";
      }
      expression += operands.front().alternation();
    }
    expression += ")";
    ClassSet set;
    // Stored as one single, so the result can be negated or merged into an outer union like any
    // other one-character expression.
    set.singles.push_back(std::move(expression));
    return set;
  }

  // Called with pos_ on '['; a plain class becomes its alternation, a negated one
  // negated_expression()'s text.
  std::optional<std::string> character_class() {
    ++pos_;
    bool negated = false;
    auto set = class_contents(negated);
    if (!set) return std::nullopt;
    if (negated) return negated_expression(*set);
    return set->alternation();
  }

  std::string_view src_;
  // Refers to the caller's map, which must outlive the Translator; pos_ is a byte offset into
  // src_, and captures_ counts plain and named capturing groups.
  GroupNames& names_;
  std::size_t pos_ = 0;
  std::string out_;
  unsigned captures_ = 0;
  std::string error_;
};

}  // namespace

std::expected<TranslatedRegexp, std::string> translate_regexp(std::string_view source,
                                                              GroupNames& names) {
  // A new Translator for each call, so only names carries state from one expression to the next.
  return Translator(source, names).run();
}

}  // namespace urlpattern
