// Splits a pattern written as one URL-like string into its components. The string is read
// like a URL, but over pattern tokens, so that ':' of a named group, '?' of a modifier or a
// '{...}' group never ends a component.

#include <cstddef>
#include <vector>

#include "lib/urlpattern/canonicalize.hpp"
#include "lib/urlpattern/component.hpp"
#include "lib/urlpattern/tokenizer.hpp"
#include "lib/urlpattern/urlpattern.hpp"
#include "lib/utf/utf.hpp"

namespace urlpattern {
namespace {

// The component the parser is reading now. init means no component has begun yet, and done means
// the end token was reached. The authority state stores no text of its own: it only decides
// between username and hostname.
enum class State {
  init,
  protocol,
  authority,
  username,
  password,
  hostname,
  port,
  pathname,
  search,
  hash,
  done,
};

// Makes one pass over the lenient tokens, stepping back when a boundary changes how earlier tokens
// must be read. component_start_ is the first token of the current component. token_increment_ is
// how far the loop moves after a step; change_state and rewind set it to 0 so the index they chose
// is kept.
class ConstructorStringParser {
 public:
  ConstructorStringParser(std::string_view input, std::vector<Token> tokens)
      : input_(input), tokens_(std::move(tokens)) {}

  std::expected<UrlPatternInit, std::string> run() {
    while (token_index_ < tokens_.size()) {
      token_increment_ = 1;
      if (tokens_[token_index_].type == TokenType::end) {
        // Reaching the end in init means no unbraced ':' showed up outside a group. The parser
        // rewinds to token 0 and decides from the first token alone: "#x" becomes a hash, "?q" a
        // search, and anything else a pathname.
        if (state_ == State::init) {
          // No protocol: a relative pattern, starting with a pathname, search or hash.
          rewind();
          if (is_hash_prefix()) {
            change_state(State::hash, 1);
          } else if (is_search_prefix()) {
            change_state(State::search, 1);
          } else {
            change_state(State::pathname, 0);
          }
          token_index_ += token_increment_;
          continue;
        }
        // Rewinding re-reads the same tokens as a hostname, so a ':' among them now opens a port.
        if (state_ == State::authority) {
          // No '@': the authority is a host.
          rewind_and_set_state(State::hostname);
          token_index_ += token_increment_;
          continue;
        }
        // Saves the current component's text up to the end token. Moving to done skips the
        // fill-ins for skipped components.
        change_state(State::done, 0);
        break;
      }
      // Component boundaries never fall inside a "{...}" group.
      if (tokens_[token_index_].type == TokenType::open) {
        // Braces may nest. The close that brings the depth back to 0 falls through to step like
        // any other token.
        ++group_depth_;
        token_index_ += token_increment_;
        continue;
      }
      if (group_depth_ > 0) {
        if (tokens_[token_index_].type == TokenType::close) {
          --group_depth_;
        } else {
          token_index_ += token_increment_;
          continue;
        }
      }
      if (auto stepped = step(); !stepped) return std::unexpected(stepped.error());
      token_index_ += token_increment_;
    }
    // A pattern that reaches a hostname but gives no port gets "" for the port, not an absent
    // value.
    if (result_.hostname && !result_.port) result_.port = "";
    return std::move(result_);
  }

 private:
  std::expected<void, std::string> step() {
    switch (state_) {
      case State::init:
        // The first ':' outside a group ends the protocol. The parser rewinds to token 0 so that
        // the protocol state re-reads the scheme text.
        if (is_protocol_suffix()) rewind_and_set_state(State::protocol);
        break;
      case State::protocol:
        if (is_protocol_suffix()) {
          auto special = protocol_matches_special_scheme();
          if (!special) return std::unexpected(special.error());
          protocol_is_special_ = *special;
          State next = State::pathname;
          std::size_t skip = 1;
          if (next_is_authority_slashes()) {
            next = State::authority;
            skip = 3;
          } else if (protocol_is_special_) {
            // A special scheme reads an authority even without "//", as in "http:a.com". Here skip
            // stays 1, which steps over only the ':'.
            next = State::authority;
          }
          change_state(next, skip);
        }
        break;
      case State::authority:
        // An '@' means the tokens since the authority began hold user info, so they are re-read as
        // a username. A '/', '?' or '#' that comes before any '@' ends the authority, so the same
        // tokens are re-read as a hostname.
        if (is_identity_terminator()) {
          rewind_and_set_state(State::username);
        } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
          rewind_and_set_state(State::hostname);
        }
        break;
      case State::username:
        if (is_password_prefix()) {
          change_state(State::password, 1);
        } else if (is_identity_terminator()) {
          change_state(State::hostname, 1);
        }
        break;
      case State::password:
        if (is_identity_terminator()) change_state(State::hostname, 1);
        break;
      case State::hostname:
        // The depth keeps the ':' inside "[::1]" from being taken as the port prefix.
        if (is_ipv6_open()) {
          ++ipv6_bracket_depth_;
        } else if (is_ipv6_close()) {
          --ipv6_bracket_depth_;
        } else if (is_port_prefix() && ipv6_bracket_depth_ == 0) {
          change_state(State::port, 1);
        } else {
          end_at_later_component(true);
        }
        break;
      case State::port:
        end_at_later_component(true);
        break;
      case State::pathname:
        end_at_later_component(false);
        break;
      case State::search:
        if (is_hash_prefix()) change_state(State::hash, 1);
        break;
      case State::hash:
      case State::done:
        break;
    }
    return {};
  }

  // A '/' starts the pathname (when it may still come), a '?' the search, a '#' the hash.
  void end_at_later_component(bool pathname_may_follow) {
    if (pathname_may_follow && is_pathname_start()) {
      change_state(State::pathname, 0);
    } else if (is_search_prefix()) {
      change_state(State::search, 1);
    } else if (is_hash_prefix()) {
      change_state(State::hash, 1);
    }
  }

  // Returns the result field for a state. It returns null for init, authority and done, so
  // change_state stores no text for those.
  std::optional<std::string>* component(State state) {
    switch (state) {
      case State::protocol:
        return &result_.protocol;
      case State::username:
        return &result_.username;
      case State::password:
        return &result_.password;
      case State::hostname:
        return &result_.hostname;
      case State::port:
        return &result_.port;
      case State::pathname:
        return &result_.pathname;
      case State::search:
        return &result_.search;
      case State::hash:
        return &result_.hash;
      default:
        return nullptr;
    }
  }

  // Ends the current component and starts the next; components skipped on the way to a later
  // one get their empty (or, for a special scheme's pathname, "/") values.
  void change_state(State new_state, std::size_t skip) {
    // The text runs from the component's first token up to the current token, not counting the
    // current token.
    if (auto* target = component(state_)) *target = make_component_string();
    if (state_ != State::init && new_state != State::done) {
      const bool before_hostname = state_ == State::protocol || state_ == State::authority ||
                                   state_ == State::username || state_ == State::password;
      const bool up_to_port = before_hostname || state_ == State::hostname || state_ == State::port;
      // Example: "data:x" moves from protocol straight to pathname, so the hostname becomes "".
      if (before_hostname &&
          (new_state == State::port || new_state == State::pathname || new_state == State::search ||
           new_state == State::hash) &&
          !result_.hostname) {
        result_.hostname = "";
      }
      if (up_to_port && (new_state == State::search || new_state == State::hash) &&
          !result_.pathname) {
        result_.pathname = protocol_is_special_ ? "/" : "";
      }
      if ((up_to_port || state_ == State::pathname) && new_state == State::hash &&
          !result_.search) {
        result_.search = "";
      }
    }
    state_ = new_state;
    token_index_ += skip;
    // The start is set after the skip, so the ':', '?' or '#' that opened the component is not
    // part of its text.
    component_start_ = token_index_;
    token_increment_ = 0;
  }

  void rewind() {
    token_index_ = component_start_;
    token_increment_ = 0;
  }
  void rewind_and_set_state(State state) {
    rewind();
    state_ = state;
  }

  const Token& safe_token(std::size_t index) const {
    // An index past the end returns the last token. This lets lookaheads such as
    // next_is_authority_slashes run near the end without going out of range.
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }

  bool is_non_special_pattern_char(std::size_t index, std::string_view value) const {
    const Token& token = safe_token(index);
    if (token.value != value) return false;
    return token.type == TokenType::character || token.type == TokenType::escaped_character ||
           token.type == TokenType::invalid_character;
  }
  bool is_protocol_suffix() const { return is_non_special_pattern_char(token_index_, ":"); }
  bool next_is_authority_slashes() const {
    return is_non_special_pattern_char(token_index_ + 1, "/") &&
           is_non_special_pattern_char(token_index_ + 2, "/");
  }
  bool is_identity_terminator() const { return is_non_special_pattern_char(token_index_, "@"); }
  bool is_password_prefix() const { return is_non_special_pattern_char(token_index_, ":"); }
  bool is_port_prefix() const { return is_non_special_pattern_char(token_index_, ":"); }
  bool is_pathname_start() const { return is_non_special_pattern_char(token_index_, "/"); }
  bool is_hash_prefix() const { return is_non_special_pattern_char(token_index_, "#"); }
  bool is_ipv6_open() const { return is_non_special_pattern_char(token_index_, "["); }
  bool is_ipv6_close() const { return is_non_special_pattern_char(token_index_, "]"); }

  // A '?' starts the search unless it is a modifier of the group before it.
  bool is_search_prefix() const {
    if (is_non_special_pattern_char(token_index_, "?")) return true;
    // A '?' that is not a plain character token is a modifier token. It starts the search only
    // when no name, regexp, close or asterisk comes right before it for it to modify. Example:
    // "/:id?" is an optional group, while "/a?x" starts a search.
    if (tokens_[token_index_].value != "?") return false;
    if (token_index_ == 0) return true;
    const TokenType previous = safe_token(token_index_ - 1).type;
    return previous != TokenType::name && previous != TokenType::regexp &&
           previous != TokenType::close && previous != TokenType::asterisk;
  }

  std::string make_component_string() const {
    // Token index values are byte offsets into input_. These offsets cut the component's text out
    // of the string exactly as it was written.
    const std::size_t start = safe_token(component_start_).index;
    const std::size_t end = tokens_[token_index_].index;
    return std::string(input_.substr(start, end - start));
  }

  std::expected<bool, std::string> protocol_matches_special_scheme() const {
    // The protocol text is compiled as a pattern, so a pattern such as "http{s}?" can be tested
    // against the special schemes. A compile error stops the parse.
    auto protocol =
        Component::compile(make_component_string(), canonicalize_protocol, DEFAULT_OPTIONS);
    if (!protocol) return std::unexpected(protocol.error());
    return matches_special_scheme(*protocol);
  }

  // A view into the converted string that parse_constructor_string keeps alive for the whole run.
  std::string_view input_;
  std::vector<Token> tokens_;
  UrlPatternInit result_;
  std::size_t component_start_ = 0;
  std::size_t token_index_ = 0;
  std::size_t token_increment_ = 1;
  std::size_t group_depth_ = 0;
  int ipv6_bracket_depth_ = 0;
  bool protocol_is_special_ = false;
  State state_ = State::init;
};

}  // namespace

// Splits the string and requires either a protocol in it or a base URL. The base URL is only
// stored here, not parsed.
std::expected<UrlPatternInit, std::string> parse_constructor_string(
    std::string_view text, std::optional<std::string_view> base_url) {
  // The tokens and input_ both use this converted string, so their offsets agree. The error
  // message below quotes the original text.
  const std::string input = utf::to_valid_utf8(text);
  auto tokens = tokenize(input, TokenizePolicy::lenient);
  if (!tokens) return std::unexpected(tokens.error());
  auto init = ConstructorStringParser(input, std::move(*tokens)).run();
  if (!init) return init;
  if (!base_url && !init->protocol) {
    return std::unexpected("the pattern \"" + std::string(text) +
                           "\" names no protocol and no base URL is given");
  }
  if (base_url) init->base_url = std::string(*base_url);
  return init;
}

}  // namespace urlpattern
