// The basic URL parser. It walks the UTF-8 bytes of the input: every character the state machine
// branches on is ASCII, and the bytes of a non-ASCII code point are percent-encoded one by one,
// which gives the same result as encoding the code point.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "lib/text/ascii.hpp"
#include "lib/url/detail.hpp"
#include "lib/utf/utf.hpp"
#include "lib/url/url.hpp"

namespace url {
namespace {

// Bytes are read as unsigned char (0 to 255), so -1 cannot collide with any input byte.
constexpr int END_OF_INPUT = -1;

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

bool is_windows_drive_letter(std::string_view s) {
  // A letter then ':' or '|', as in "C|"; the normalized form below allows only ':'.
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && s[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  // The drive letter must end the string or be followed by '/', '\\', '?' or '#': "c:/x" and "c:"
  // qualify, "c:x" does not.
  return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  // Only a is lowered, so b must already be lowercase: "%2E" matches "%2e".
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii::to_lower(a[i]) != b[i]) return false;
  }
  return true;
}

// Percent-encoded dots count too: "%2E" is a single dot and ".%2e" is a double one.
bool is_single_dot(std::string_view s) { return s == "." || equals_ignoring_case(s, "%2e"); }

bool is_double_dot(std::string_view s) {
  return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
         equals_ignoring_case(s, "%2e%2e");
}

// The first segment of a serialized path list.
std::string_view first_segment(std::string_view path) {
  // Paths are kept as "/seg/seg", so "/c:/x" gives "c:"; the first byte is dropped without being
  // checked.
  if (path.empty()) return {};
  path.remove_prefix(1);
  return path.substr(0, path.find('/'));
}

bool includes_credentials(const Url& u) { return !u.username.empty() || !u.password.empty(); }

void shorten_path(Url& u) {
  // Drops the last "/segment": "/a/b" becomes "/a", and "/a" becomes "". A file path that is only
  // a normalized drive letter, such as "/C:", is kept, and a path without '/' is left as it is.
  const std::size_t last = u.path.rfind('/');
  if (last == std::string::npos) return;
  if (last == 0 && u.scheme == "file" && is_normalized_windows_drive_letter(u.path.substr(1))) {
    return;
  }
  u.path.resize(last);
}

enum class Flow { go_on, done, fail };

// p_ indexes the byte that the current state sees as c_. A state that must hand the same byte to
// its next state decrements p_, because run increments it after every step; a state that must skip
// a byte increments it. With a state override the states return done where a setter stops, instead
// of going on.
class Machine {
 public:
  Machine(std::string_view input, const Url* base, Url& url, std::optional<State> state_override)
      : in_(input),
        base_(base),
        url_(url),
        override_(state_override),
        state_(state_override.value_or(State::scheme_start)),
        special_(url.is_special()) {}

  std::expected<void, std::string> run() {
    const auto n = static_cast<std::ptrdiff_t>(in_.size());
    for (;; ++p_) {
      // The step at p_ == n sees END_OF_INPUT. The end test comes after the step, so a state that
      // steps back at the end (p_ = n - 1) sends the end of input again to its next state. A
      // scheme restart sets p_ to -1, which the increment turns back into 0.
      c_ = p_ < n ? static_cast<unsigned char>(in_[static_cast<std::size_t>(p_)]) : END_OF_INPUT;
      const Flow flow = step();
      if (flow == Flow::fail) return std::unexpected(std::move(error_));
      if (flow == Flow::done || p_ >= n) return {};
    }
  }

 private:
  Flow fail(std::string reason) {
    error_ = std::move(reason);
    return Flow::fail;
  }

  // The input after the pointer.
  std::string_view remaining() const {
    const auto next = static_cast<std::size_t>(p_ + 1);
    // Empty at or past the last byte, so starts_with calls need no bounds check.
    return next < in_.size() ? in_.substr(next) : std::string_view();
  }
  // The input from the pointer on.
  std::string_view from_pointer() const {
    const auto at = static_cast<std::size_t>(p_);
    return at < in_.size() ? in_.substr(at) : std::string_view();
  }

  // Consumes the code points from the pointer up to the next one for which stop holds (or the
  // end) and returns them, leaving the pointer on the last one consumed.
  template <typename Stop>
  std::string_view take_run(Stop stop) {
    // p_ must index a byte, and that byte is consumed without testing stop. The pointer is left on
    // the last byte consumed, so run's increment lands on the stopping byte and the same state
    // sees it next. From 'a' in "ab/c" with stop '/', the run is "ab" and p_ ends on 'b'.
    const auto begin = static_cast<std::size_t>(p_);
    std::size_t end = begin + 1;
    while (end < in_.size() && !stop(static_cast<unsigned char>(in_[end]))) ++end;
    p_ = static_cast<std::ptrdiff_t>(end) - 1;
    return in_.substr(begin, end - begin);
  }

  bool ends_authority(int b) const {
    // A backslash ends the authority only in special schemes.
    return b == '/' || b == '?' || b == '#' || (special_ && b == '\\');
  }

  // The authority and host states keep their buffer as a span of the input.
  void buffer_append() {
    // The span opens at the first byte appended and grows as p_ advances; span() is the text from
    // that start up to, not including, the byte at p_, so it is read while the pointer rests on
    // the delimiter.
    if (!span_open_) {
      span_start_ = static_cast<std::size_t>(p_);
      span_open_ = true;
    }
  }
  std::string_view span() const {
    return span_open_ ? in_.substr(span_start_, static_cast<std::size_t>(p_) - span_start_)
                      : std::string_view();
  }
  void span_clear() { span_open_ = false; }

  bool is_end_of_authority() const { return c_ == END_OF_INPUT || ends_authority(c_); }
  bool is_slash() const { return c_ == '/' || (special_ && c_ == '\\'); }

  void set_scheme(std::string_view scheme) {
    url_.scheme = scheme;
    // special_ must follow every scheme change, since ends_authority, is_slash, path and query
    // read it.
    special_ = is_special_scheme(scheme);
  }

  // At '?' or '#', starts an empty query or fragment; false for any other code point.
  bool begin_query_or_fragment() {
    if (c_ == '?') {
      url_.query.emplace();
      state_ = State::query;
    } else if (c_ == '#') {
      url_.fragment.emplace();
      state_ = State::fragment;
    } else {
      return false;
    }
    return true;
  }

  void copy_authority_from_base() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
  }

  Flow step() {
    switch (state_) {
      case State::scheme_start:
        return scheme_start();
      case State::scheme:
        return scheme();
      case State::no_scheme:
        return no_scheme();
      case State::special_relative_or_authority:
        return special_relative_or_authority();
      case State::path_or_authority:
        return path_or_authority();
      case State::relative:
        return relative();
      case State::relative_slash:
        return relative_slash();
      case State::special_authority_slashes:
        return special_authority_slashes();
      case State::special_authority_ignore_slashes:
        return special_authority_ignore_slashes();
      case State::authority:
        return authority();
      case State::host:
      case State::hostname:
        return host();
      case State::port:
        return port();
      case State::file:
        return file();
      case State::file_slash:
        return file_slash();
      case State::file_host:
        return file_host();
      case State::path_start:
        return path_start();
      case State::path:
        return path();
      case State::opaque_path:
        return opaque_path();
      case State::query:
        return query();
      case State::fragment:
        return fragment();
    }
    return fail("unknown parser state");
  }

  Flow scheme_start() {
    if (is_alpha(c_)) {
      // Without an override a non-letter means there is no scheme, and stepping back lets
      // no_scheme see the same byte.
      buffer_ += ascii::to_lower(static_cast<char>(c_));
      state_ = State::scheme;
    } else if (!override_) {
      state_ = State::no_scheme;
      --p_;
    } else {
      return fail("scheme must start with a letter");
    }
    return Flow::go_on;
  }

  Flow scheme() {
    const auto is_scheme_char = [](int b) {
      return is_alpha(b) || is_digit(b) || b == '+' || b == '-' || b == '.';
    };
    if (is_scheme_char(c_)) {
      // Scheme characters are taken as one run and lowercased into buffer_.
      for (char ch : take_run([&](int b) { return !is_scheme_char(b); })) buffer_ += ascii::to_lower(ch);
      return Flow::go_on;
    }
    if (c_ == ':') {
      // A scheme setter leaves the URL unchanged by returning done in three cases: a change
      // between special and non-special, a change to "file" while credentials or a port exist, or
      // a change away from a "file" URL with an empty host.
      if (override_) {
        const bool buffer_special = is_special_scheme(buffer_);
        if (special_ != buffer_special) return Flow::done;
        if ((includes_credentials(url_) || url_.port) && buffer_ == "file") return Flow::done;
        if (url_.scheme == "file" && url_.host && url_.host->empty()) return Flow::done;
      }
      set_scheme(buffer_);
      if (override_) {
        // A setter that makes the existing port the new scheme's default drops it: setting "https"
        // on a URL with port 443 clears the port.
        if (url_.port && url_.port == url_.default_port()) url_.port.reset();
        return Flow::done;
      }
      buffer_.clear();
      if (url_.scheme == "file") {
        state_ = State::file;
      } else if (special_ && base_ && base_->scheme == url_.scheme) {
        state_ = State::special_relative_or_authority;
      } else if (special_) {
        state_ = State::special_authority_slashes;
      } else if (remaining().starts_with('/')) {
        state_ = State::path_or_authority;
        ++p_;
      } else {
        // A non-special URL without a slash after ':' gets an opaque path, as in "mailto:x".
        url_.path.clear();
        url_.opaque_path = true;
        state_ = State::opaque_path;
      }
      return Flow::go_on;
    }
    // No ':' ended the scheme, so the whole input is read again from its first byte as a relative
    // reference.
    if (!override_) {
      buffer_.clear();
      state_ = State::no_scheme;
      p_ = -1;  // start over from the first code point
      return Flow::go_on;
    }
    return fail("invalid scheme");
  }

  Flow no_scheme() {
    // Against an opaque-path base, only a fragment-only reference resolves: "#x" against
    // "mailto:a" keeps the path and query and starts the fragment.
    if (base_ == nullptr || (base_->opaque_path && c_ != '#')) {
      return fail("relative URL without a base");
    }
    if (base_->opaque_path) {
      set_scheme(base_->scheme);
      url_.path = base_->path;
      url_.opaque_path = true;
      url_.query = base_->query;
      url_.fragment.emplace();
      state_ = State::fragment;
    } else {
      state_ = base_->scheme == "file" ? State::file : State::relative;
      --p_;
    }
    return Flow::go_on;
  }

  Flow special_relative_or_authority() {
    // Two slashes start an authority, and the second is skipped here; any other byte is replayed
    // in relative.
    if (c_ == '/' && remaining().starts_with('/')) {
      state_ = State::special_authority_ignore_slashes;
      ++p_;
    } else {
      state_ = State::relative;
      --p_;
    }
    return Flow::go_on;
  }

  Flow path_or_authority() {
    if (c_ == '/') {
      state_ = State::authority;
    } else {
      state_ = State::path;
      --p_;
    }
    return Flow::go_on;
  }

  // Reached only with a base, except when a state override starts the parser here.
  Flow relative() {
    if (base_ == nullptr) return fail("relative URL without a base");
    set_scheme(base_->scheme);
    if (is_slash()) {
      state_ = State::relative_slash;
      return Flow::go_on;
    }
    // Any byte other than a slash inherits the base's authority, path and query; the query or
    // fragment state then replaces the query or adds a fragment.
    copy_authority_from_base();
    url_.path = base_->path;
    url_.query = base_->query;
    if (!begin_query_or_fragment() && c_ != END_OF_INPUT) {
      url_.query.reset();
      shorten_path(url_);
      state_ = State::path;
      --p_;
    }
    return Flow::go_on;
  }

  Flow relative_slash() {
    if (base_ == nullptr) return fail("relative URL without a base");
    // After one slash, a second slash (or a backslash in special schemes) begins an authority;
    // anything else is a path on the base's host.
    if (special_ && (c_ == '/' || c_ == '\\')) {
      state_ = State::special_authority_ignore_slashes;
    } else if (c_ == '/') {
      state_ = State::authority;
    } else {
      copy_authority_from_base();
      state_ = State::path;
      --p_;
    }
    return Flow::go_on;
  }

  Flow special_authority_slashes() {
    if (c_ == '/' && remaining().starts_with('/')) {
      ++p_;
    } else {
      --p_;
    }
    state_ = State::special_authority_ignore_slashes;
    return Flow::go_on;
  }

  Flow special_authority_ignore_slashes() {
    if (c_ != '/' && c_ != '\\') {
      state_ = State::authority;
      --p_;
    }
    return Flow::go_on;
  }

  Flow authority() {
    if (c_ == '@') {
      // Each '@' after the first belongs to the credentials and is added as "%40" to the part
      // being filled. The first ':' splits the username from the password, and once a password has
      // begun all later text, colons included, goes to it. Example: "a:b@c@h" gives username "a"
      // and password "b%40c".
      if (at_sign_seen_) (password_token_seen_ ? url_.password : url_.username) += "%40";
      at_sign_seen_ = true;
      std::string_view text = span();
      if (!password_token_seen_) {
        const std::size_t colon = text.find(':');
        detail::append_encoded(url_.username, text.substr(0, colon), EncodeSet::userinfo);
        text = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
        password_token_seen_ = colon != std::string_view::npos;
      }
      detail::append_encoded(url_.password, text, EncodeSet::userinfo);
      span_clear();
    } else if (is_end_of_authority()) {
      if (at_sign_seen_ && span().empty()) return fail("credentials without a host");
      p_ -= static_cast<std::ptrdiff_t>(span().size()) + 1;
      span_clear();
      state_ = State::host;
    } else {
      buffer_append();
      // Runs stop at '@' so that each '@' gets its own step.
      take_run([this](int b) { return b == '@' || ends_authority(b); });
    }
    return Flow::go_on;
  }

  // Parses the buffered host into the URL.
  Flow take_host(std::string_view text) {
    // Opaque hosts are allowed only for non-special schemes.
    auto parsed = detail::parse_host_utf8(text, !special_);
    if (!parsed) return fail(std::move(parsed.error()));
    url_.host = std::move(*parsed);
    span_clear();
    return Flow::go_on;
  }

  Flow host() {
    // A host override on a file URL follows file_host's rules instead.
    if (override_ && url_.scheme == "file") {
      --p_;
      state_ = State::file_host;
    } else if (c_ == ':' && !inside_brackets_) {
      if (span().empty()) return fail("missing host");
      if (override_ == State::hostname) return fail("port not allowed in a hostname");
      if (take_host(span()) == Flow::fail) return Flow::fail;
      state_ = State::port;
    } else if (is_end_of_authority()) {
      if (special_ && span().empty()) return fail("missing host");
      if (override_ && span().empty() && (includes_credentials(url_) || url_.port)) {
        return fail("empty host with credentials or port");
      }
      if (take_host(span()) == Flow::fail) return Flow::fail;
      // Steps back so path_start sees the delimiter that ended the host.
      --p_;
      state_ = State::path_start;
      if (override_) return Flow::done;
    } else {
      if (c_ == '[') inside_brackets_ = true;
      if (c_ == ']') inside_brackets_ = false;
      buffer_append();
      take_run([this](int b) { return b == ':' || b == '[' || b == ']' || ends_authority(b); });
    }
    return Flow::go_on;
  }

  Flow port() {
    if (is_digit(c_)) {
      // Saturate: any value past 65535 fails, however many digits follow.
      port_value_ = std::min<unsigned>(port_value_ * 10 + unsigned(c_ - '0'), 65536);
      port_digits_ = true;
      return Flow::go_on;
    }
    // Without an override, a non-digit before the end of the authority fails, as in "h:8a/". With
    // an override the digits read so far are kept and the rest is ignored, so a port setter given
    // "8080abc" stores 8080.
    if (!is_end_of_authority() && !override_) return fail("invalid port");
    if (port_digits_) {
      if (port_value_ > 65535) return fail("port out of range");
      const auto value = static_cast<std::uint16_t>(port_value_);
      if (url_.default_port() == value) {
        url_.port.reset();
      } else {
        url_.port = value;
      }
      port_digits_ = false;
      port_value_ = 0;
      if (override_) return Flow::done;
    }
    // An override that reaches this point read no digits.
    if (override_) return fail("invalid port");
    state_ = State::path_start;
    --p_;
    return Flow::go_on;
  }

  Flow file() {
    set_scheme("file");
    // A file URL always gets a host, which stays empty until a host or base fills it.
    url_.host.emplace();
    if (c_ == '/' || c_ == '\\') {
      state_ = State::file_slash;
    } else if (base_ && base_->scheme == "file") {
      url_.host = base_->host;
      url_.path = base_->path;
      url_.query = base_->query;
      if (!begin_query_or_fragment() && c_ != END_OF_INPUT) {
        url_.query.reset();
        if (!starts_with_windows_drive_letter(from_pointer())) {
          shorten_path(url_);
        } else {
          url_.path.clear();
        }
        state_ = State::path;
        --p_;
      }
    } else {
      state_ = State::path;
      --p_;
    }
    return Flow::go_on;
  }

  Flow file_slash() {
    if (c_ == '/' || c_ == '\\') {
      state_ = State::file_host;
      return Flow::go_on;
    }
    if (base_ && base_->scheme == "file") {
      url_.host = base_->host;
      const std::string_view drive = first_segment(base_->path);
      if (!starts_with_windows_drive_letter(from_pointer()) &&
          is_normalized_windows_drive_letter(drive)) {
        url_.path += '/';
        url_.path += drive;
      }
    }
    state_ = State::path;
    --p_;
    return Flow::go_on;
  }

  Flow file_host() {
    const auto ends_host = [](int b) { return b == '/' || b == '\\' || b == '?' || b == '#'; };
    if (c_ != END_OF_INPUT && !ends_host(c_)) {
      buffer_append();
      take_run(ends_host);
      return Flow::go_on;
    }
    // The buffer ends before the pointer, which the state leaves on the delimiter.
    const std::string_view buffer = span();
    span_clear();
    --p_;
    if (!override_ && is_windows_drive_letter(buffer)) {
      // A drive letter, not a host: it becomes the first path segment.
      buffer_.assign(buffer);
      state_ = State::path;
    } else if (buffer.empty()) {
      url_.host.emplace();
      if (override_) return Flow::done;
      state_ = State::path_start;
    } else {
      if (take_host(buffer) == Flow::fail) return Flow::fail;
      // The host "localhost" becomes the empty host.
      if (url_.host == "localhost") url_.host->clear();
      if (override_) return Flow::done;
      state_ = State::path_start;
    }
    return Flow::go_on;
  }

  Flow path_start() {
    if (special_) {
      state_ = State::path;
      // A special path's first slash or backslash is consumed here; any other byte is replayed
      // into path.
      if (c_ != '/' && c_ != '\\') --p_;
      return Flow::go_on;
    }
    if (!override_ && begin_query_or_fragment()) return Flow::go_on;
    if (c_ != END_OF_INPUT) {
      state_ = State::path;
      if (c_ != '/') --p_;
    } else if (override_ && !url_.host) {
      // A path setter given empty input on a URL without a host stores the path "/".
      url_.path += '/';
    }
    return Flow::go_on;
  }

  Flow path() {
    const auto ends_segment = [this](int b) {
      // Under an override, '?' and '#' end no segment, so a setter keeps them, encoded, in the
      // path.
      return b == '/' || (special_ && b == '\\') || (!override_ && (b == '?' || b == '#'));
    };
    if (c_ != END_OF_INPUT && !ends_segment(c_)) {
      detail::append_encoded(buffer_, take_run(ends_segment), EncodeSet::path);
      return Flow::go_on;
    }
    // ".." removes the previous segment; when no slash follows, an empty segment keeps the
    // trailing '/', so "/a/b/.." becomes "/a/". "." segments are dropped the same way.
    if (is_double_dot(buffer_)) {
      shorten_path(url_);
      if (!is_slash()) url_.path += '/';
    } else if (is_single_dot(buffer_)) {
      if (!is_slash()) url_.path += '/';
    } else {
      // "C|" becomes "C:" only as the first segment of a file path.
      if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_)) {
        buffer_[1] = ':';
      }
      url_.path += '/';
      url_.path += buffer_;
    }
    buffer_.clear();
    // The delimiter may start a query or fragment; after '/' nothing starts, and the next byte
    // begins a new segment.
    begin_query_or_fragment();
    return Flow::go_on;
  }

  Flow opaque_path() {
    if (begin_query_or_fragment()) return Flow::go_on;
    // A space directly before '?' or '#' is written as "%20", any other space as it is; runs stop
    // at spaces so each one is decided here, and "a ?q" gives the path "a%20".
    if (c_ == ' ') {
      const std::string_view rest = remaining();
      url_.path += rest.starts_with('?') || rest.starts_with('#') ? "%20" : " ";
    } else if (c_ != END_OF_INPUT) {
      const auto stop = [](unsigned char b) { return b == '?' || b == '#' || b == ' '; };
      detail::append_encoded(url_.path, take_run(stop), EncodeSet::c0_control);
    }
    return Flow::go_on;
  }

  Flow query() {
    if (!url_.query) url_.query.emplace();
    if (!override_ && c_ == '#') {
      url_.fragment.emplace();
      state_ = State::fragment;
    } else if (c_ != END_OF_INPUT) {
      // Without an override '#' ends the query; with one, the rest of the input goes into the
      // query.
      const auto stop = [this](unsigned char b) { return !override_ && b == '#'; };
      detail::append_encoded(*url_.query, take_run(stop),
                             special_ ? EncodeSet::special_query : EncodeSet::query);
    }
    return Flow::go_on;
  }

  Flow fragment() {
    if (!url_.fragment) url_.fragment.emplace();
    if (c_ != END_OF_INPUT) {
      // The rest of the input becomes the fragment in one step; p_ moves to its last byte, so the
      // next step sees the end of input.
      const std::string_view rest = from_pointer();
      p_ += static_cast<std::ptrdiff_t>(rest.size()) - 1;
      detail::append_encoded(*url_.fragment, rest, EncodeSet::fragment);
    }
    return Flow::go_on;
  }

  std::string_view in_;
  const Url* base_;
  Url& url_;
  std::optional<State> override_;
  State state_;
  bool special_;
  // Signed because states step it back, down to -1 for the scheme restart.
  std::ptrdiff_t p_ = 0;
  int c_ = END_OF_INPUT;
  std::string buffer_;  // scheme and path segment text
  // Start of the authority or host span; only meaningful while span_open_ is set.
  std::size_t span_start_ = 0;
  bool span_open_ = false;
  // Set by the first '@'; from then on each further '@' is added as "%40".
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  // Set once a ':' has split the credentials, so the rest goes to the password.
  bool password_token_seen_ = false;
  // Accumulates port digits and saturates at 65536 in port().
  unsigned port_value_ = 0;
  bool port_digits_ = false;
  std::string error_;
};

// Tests raw bytes 0x00 through 0x20, so UTF-8 lead and continuation bytes are never trimmed.
bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }
constexpr auto is_tab_or_newline = [](char c) { return c == '\t' || c == '\n' || c == '\r'; };

// Makes the input valid UTF-8, strips leading and trailing C0 controls and spaces when asked,
// and removes tabs and newlines. Copies into storage only when something changes.
std::string_view prepare(std::string_view input, bool trim, std::string& storage) {
  // The result may view storage, so the caller must keep storage alive while using it; invalid
  // UTF-8 is replaced first, and tabs and newlines are removed after trimming.
  if (!utf::is_valid_utf8(input)) {
    storage = utf::to_valid_utf8(input);
    input = storage;
  }
  if (trim) {
    while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
    while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
  }
  if (std::none_of(input.begin(), input.end(), is_tab_or_newline)) return input;
  std::string cleaned;
  cleaned.reserve(input.size());
  for (char c : input) {
    if (!is_tab_or_newline(c)) cleaned += c;
  }
  storage = std::move(cleaned);
  return storage;
}

}  // namespace

// base may be null; a failure carries the reason given by the state that failed.
std::expected<Url, std::string> parse(std::string_view input, const Url* base) {
  std::string storage;
  const std::string_view prepared = prepare(input, true, storage);
  Url result;
  // The URL starts empty, so special_ starts false until a scheme is set.
  auto status = Machine(prepared, base, result, std::nullopt).run();
  if (!status) return std::unexpected(std::move(status.error()));
  return result;
}

// Runs from state_override on an existing URL, with no base and no trimming, editing u in place as
// the states go.
std::expected<void, std::string> parse_into(std::string_view input, Url& u, State state_override) {
  std::string storage;
  const std::string_view prepared = prepare(input, false, storage);
  return Machine(prepared, nullptr, u, state_override).run();
}

}  // namespace url
