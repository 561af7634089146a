#include "lib/urlpattern/component.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdlib>

#include "lib/url/url.hpp"
#include "lib/urlpattern/canonicalize.hpp"
#include "lib/urlpattern/regexp.hpp"
#include "lib/utf/utf.hpp"

namespace urlpattern {
namespace {

// Bounds on one match: backtracking steps, nesting of backtracking points and their memory.
// Ordinary URLs stay far below them; an adversarial pattern or a huge value stops early.
constexpr std::uint32_t MATCH_LIMIT = 1'000'000;
constexpr std::uint32_t DEPTH_LIMIT = 1'000'000;
constexpr std::size_t HEAP_LIMIT_KIB = 32 * 1024;

// Fails the match at this point when the group named by the callout string matched nothing.
int reject_empty_group(pcre2_callout_block* block, void*) {
  const auto group =
      std::strtoul(reinterpret_cast<const char*>(block->callout_string), nullptr, 10);
  if (group >= block->capture_top) return 0;
  return block->offset_vector[2 * group] == block->current_position ? 1 : 0;
}

pcre2_match_context* match_context() {
  struct Deleter {
    void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
  };
  static const std::unique_ptr<pcre2_match_context, Deleter> context = [] {
    pcre2_match_context* c = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(c, MATCH_LIMIT);
    pcre2_set_depth_limit(c, DEPTH_LIMIT);
    pcre2_set_heap_limit(c, HEAP_LIMIT_KIB);
    pcre2_set_callout(c, reject_empty_group, nullptr);
    return std::unique_ptr<pcre2_match_context, Deleter>(c);
  }();
  return context.get();
}

// One match data block per thread, grown to the largest pattern matched on it: matching
// allocates nothing once the block is big enough, and threads share no mutable state. The
// block keeps the backtracking memory of its largest match, which the heap limit bounds.
pcre2_match_data* thread_match_data(std::uint32_t pairs) {
  struct Deleter {
    void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
  };
  thread_local std::unique_ptr<pcre2_match_data, Deleter> data;
  if (!data || pcre2_get_ovector_count(data.get()) < pairs) {
    data.reset(pcre2_match_data_create(pairs, nullptr));
  }
  return data.get();
}

// What the full wildcard's "." repeated admits: valid UTF-8 without a line terminator ("\n",
// "\r", U+2028, U+2029).
bool full_wildcard_admits(std::string_view value) {
  return value.find_first_of("\n\r") == std::string_view::npos &&
         value.find("\u2028") == std::string_view::npos &&
         value.find("\u2029") == std::string_view::npos && utf::is_valid_utf8(value);
}

struct Generated {
  std::string regexp;
  std::vector<std::string> names;
  std::vector<unsigned> numbers;
};

std::expected<Generated, std::string> generate_regexp(const std::vector<Part>& parts,
                                                      const Options& options) {
  Generated g;
  g.regexp = "^";
  unsigned next_capture = 1;
  GroupNames group_names;
  for (const Part& part : parts) {
    const std::string_view modifier = modifier_string(part.modifier);
    if (part.type == PartType::fixed_text) {
      if (part.modifier == Modifier::none) {
        g.regexp += escape_regexp_string(part.value);
      } else {
        g.regexp += "(?:" + escape_regexp_string(part.value) + ")";
        g.regexp += modifier;
      }
      continue;
    }
    std::string source;
    if (part.type == PartType::segment_wildcard) {
      source = segment_wildcard_regexp(options);
    } else if (part.type == PartType::full_wildcard) {
      source = FULL_WILDCARD_REGEXP;
    } else {
      source = part.value;
    }
    auto translated = translate_regexp(source, group_names);
    if (!translated) return std::unexpected(translated.error());
    const std::string& value = translated->pcre2;
    g.names.push_back(part.name);
    g.numbers.push_back(next_capture);
    unsigned occurrences = 1;

    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    const bool repeating =
        part.modifier == Modifier::zero_or_more || part.modifier == Modifier::one_or_more;
    if (prefix.empty() && suffix.empty()) {
      if (part.modifier == Modifier::optional) {
        // An optional group that would match the empty string is skipped instead, leaving the
        // group unset: the callout rejects an empty match of the group.
        g.regexp += "(?:(" + value + ")(?C{" + std::to_string(next_capture) + "}))?";
      } else if (!repeating) {
        g.regexp += "(" + value + ")";
      } else {
        g.regexp += "((?:" + value + ")";
        g.regexp += modifier;
        g.regexp += ")";
      }
    } else if (!repeating) {
      g.regexp += "(?:" + prefix + "(" + value + ")" + suffix + ")";
      g.regexp += modifier;
    } else {
      // The first repetition goes without the prefix and the last without the suffix.
      g.regexp += "(?:" + prefix + "((?:" + value + ")(?:" + suffix + prefix + "(?:" + value +
                  "))*)" + suffix + ")";
      if (part.modifier == Modifier::zero_or_more) g.regexp += "?";
      occurrences = 2;
    }
    next_capture += 1 + translated->captures * occurrences;
  }
  g.regexp += "$";
  return g;
}

}  // namespace

void Component::CodeDeleter::operator()(void* code) const {
  pcre2_code_free(static_cast<pcre2_code*>(code));
}

std::expected<Component, std::string> Component::compile(std::string_view pattern,
                                                         EncodingCallback encode,
                                                         const Options& options) {
  auto parts = parse_pattern_string(pattern, options, encode);
  if (!parts) return std::unexpected(parts.error());

  Component component;
  component.pattern_string_ = generate_pattern_string(*parts, options);
  for (const Part& part : *parts) {
    component.has_regexp_groups_ = component.has_regexp_groups_ || part.type == PartType::regexp;
  }
  if (component.take_plain_form(*parts, options)) return component;

  auto generated = generate_regexp(*parts, options);
  if (!generated) return std::unexpected(generated.error());
  std::uint32_t flags = PCRE2_UTF | PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_UNSET_BACKREF;
  if (options.ignore_case) flags |= PCRE2_CASELESS;
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(generated->regexp.data()),
                    generated->regexp.size(), flags, &error_code, &error_offset, nullptr);
  if (!code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error_code, message, sizeof message);
    return std::unexpected("invalid regular expression in \"" + std::string(pattern) +
                           "\": " + reinterpret_cast<const char*>(message));
  }
  component.code_.reset(code);
  std::uint32_t captures = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
  component.ovector_pairs_ = captures + 1;
  component.group_names_ = std::move(generated->names);
  component.group_numbers_ = std::move(generated->numbers);
  return component;
}

bool Component::take_plain_form(std::vector<Part>& parts, const Options& options) {
  std::size_t wildcards = 0;
  for (const Part& part : parts) {
    // Case-insensitive text is left to the expression: its case folding reaches beyond ASCII
    // (U+212A KELVIN SIGN matches "k").
    const bool has_text = !part.value.empty() || !part.prefix.empty() || !part.suffix.empty();
    if (part.modifier != Modifier::none || (options.ignore_case && has_text)) return false;
    if (part.type == PartType::full_wildcard) {
      ++wildcards;
    } else if (part.type != PartType::fixed_text) {
      return false;
    }
  }
  if (wildcards > 1) return false;
  for (Part& part : parts) {
    if (part.type == PartType::fixed_text) {
      (wildcard_ ? tail_ : head_) += part.value;
      continue;
    }
    wildcard_ = true;
    head_ += part.prefix;
    tail_ = std::move(part.suffix);
    group_names_.push_back(std::move(part.name));
  }
  return true;
}

bool Component::match(std::string_view value,
                      std::vector<std::optional<std::string>>* groups) const {
  if (!code_) {
    if (!wildcard_) {
      if (value != head_) return false;
      if (groups) groups->clear();
      return true;
    }
    if (value.size() < head_.size() + tail_.size() || !value.starts_with(head_) ||
        !value.ends_with(tail_)) {
      return false;
    }
    const std::string_view middle =
        value.substr(head_.size(), value.size() - head_.size() - tail_.size());
    if (!full_wildcard_admits(middle)) return false;
    if (groups) groups->assign(1, std::string(middle));
    return true;
  }
  const auto* code = static_cast<const pcre2_code*>(code_.get());
  pcre2_match_data* data = thread_match_data(ovector_pairs_);
  if (!data) return false;
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(value.data()), value.size(), 0, 0,
                             data, match_context());
  // Errors (the limits, or a value that is not UTF-8) are a failed match too.
  if (rc <= 0) return false;
  if (!groups) return true;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  groups->clear();
  for (const unsigned n : group_numbers_) {
    if (n >= static_cast<unsigned>(rc) || ovector[2 * n] == PCRE2_UNSET) {
      groups->emplace_back();
      continue;
    }
    const PCRE2_SIZE start = ovector[2 * n];
    groups->emplace_back(std::string(value.substr(start, ovector[2 * n + 1] - start)));
  }
  return true;
}

bool matches_special_scheme(const Component& protocol) {
  for (const url::SpecialScheme& scheme : url::SPECIAL_SCHEMES) {
    if (protocol.match(scheme.name, nullptr)) return true;
  }
  return false;
}

}  // namespace urlpattern
