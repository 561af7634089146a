// Runs the web-platform-tests URL Pattern cases: each builds a pattern from constructor
// arguments, checks its component pattern strings, then matches inputs with test and exec.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "lib/url/url.hpp"
#include "lib/urlpattern/urlpattern.hpp"

namespace {

using nlohmann::json;
using urlpattern::UrlPattern;
using urlpattern::UrlPatternInit;

constexpr std::array<const char*, 8> COMPONENTS = {"protocol", "username", "password", "hostname",
                                                    "port",     "pathname", "search",   "hash"};

// Cases known to fail, by index in the data file, each with the reason.
const std::map<std::size_t, std::string> KNOWN_FAILURES = {};

std::optional<std::string>* init_member(UrlPatternInit& init, std::string_view name) {
  if (name == "protocol") return &init.protocol;
  if (name == "username") return &init.username;
  if (name == "password") return &init.password;
  if (name == "hostname") return &init.hostname;
  if (name == "port") return &init.port;
  if (name == "pathname") return &init.pathname;
  if (name == "search") return &init.search;
  if (name == "hash") return &init.hash;
  if (name == "baseURL") return &init.base_url;
  return nullptr;
}

UrlPatternInit to_init(const json& object) {
  UrlPatternInit init;
  // Members the dictionary does not have are ignored, as the script binding does.
  for (const auto& [key, value] : object.items()) {
    if (auto* member = init_member(init, key)) *member = value.get<std::string>();
  }
  return init;
}

const std::string& pattern_member(const UrlPattern& p, std::string_view name) {
  if (name == "protocol") return p.protocol();
  if (name == "username") return p.username();
  if (name == "password") return p.password();
  if (name == "hostname") return p.hostname();
  if (name == "port") return p.port();
  if (name == "pathname") return p.pathname();
  if (name == "search") return p.search();
  return p.hash();
}

const urlpattern::ComponentResult& result_member(const urlpattern::UrlPatternResult& r,
                                                 std::string_view name) {
  if (name == "protocol") return r.protocol;
  if (name == "username") return r.username;
  if (name == "password") return r.password;
  if (name == "hostname") return r.hostname;
  if (name == "port") return r.port;
  if (name == "pathname") return r.pathname;
  if (name == "search") return r.search;
  return r.hash;
}

// The constructor call the arguments stand for. An init dictionary followed by a base URL
// string, or options before a base URL, is a type error in the script binding; this API has
// no way to express either call, so they count as the expected error.
std::expected<UrlPattern, std::string> construct(const json& args) {
  urlpattern::UrlPatternOptions options;
  auto take_options = [&](const json& o) {
    if (o.contains("ignoreCase")) options.ignore_case = o["ignoreCase"].get<bool>();
  };
  if (args.empty()) return UrlPattern::create(UrlPatternInit{});
  if (args[0].is_object()) {
    if (args.size() > 1 && !args[1].is_object()) {
      return std::unexpected("a dictionary pattern takes no base URL argument");
    }
    if (args.size() > 1) take_options(args[1]);
    return UrlPattern::create(to_init(args[0]), options);
  }
  const std::string text = args[0].get<std::string>();
  std::optional<std::string> base;
  if (args.size() > 1 && args[1].is_string()) base = args[1].get<std::string>();
  if (args.size() > 1 && args[1].is_object()) {
    if (args.size() > 2) return std::unexpected("options come after the base URL");
    take_options(args[1]);
  }
  if (args.size() > 2) take_options(args[2]);
  return UrlPattern::create(text, base, options);
}

std::string expected_pattern_string(const json& entry, const char* component) {
  const json& args = entry["pattern"];
  std::optional<url::Url> base;
  if (!args.empty() && args[0].is_object() && args[0].contains("baseURL")) {
    base = *url::parse(args[0]["baseURL"].get<std::string>());
  } else if (args.size() > 1 && args[1].is_string()) {
    base = *url::parse(args[1].get<std::string>());
  }
  static const std::map<std::string, std::vector<std::string>> EARLIER = {
      {"protocol", {}},
      {"hostname", {"protocol"}},
      {"port", {"protocol", "hostname"}},
      {"username", {}},
      {"password", {}},
      {"pathname", {"protocol", "hostname", "port"}},
      {"search", {"protocol", "hostname", "port", "pathname"}},
      {"hash", {"protocol", "hostname", "port", "pathname", "search"}},
  };
  if (entry.contains("exactly_empty_components")) {
    for (const auto& c : entry["exactly_empty_components"]) {
      if (c == component) return "";
    }
  }
  if (!args.empty() && args[0].is_object()) {
    if (args[0].contains(component) && !args[0][component].get<std::string>().empty()) {
      return args[0][component].get<std::string>();
    }
    for (const std::string& earlier : EARLIER.at(component)) {
      if (args[0].contains(earlier)) return "*";
    }
  }
  const std::string name = component;
  if (base && name != "username" && name != "password") {
    if (name == "protocol") return base->scheme;
    if (name == "hostname") return base->hostname();
    if (name == "port") return base->port_string();
    if (name == "pathname") return base->pathname();
    if (name == "search") return base->query.value_or("");
    return base->fragment.value_or("");
  }
  return "*";
}

// Runs one case; returns the first difference found, or nothing when the case passes.
std::optional<std::string> run_case(const json& entry) {
  auto pattern = construct(entry["pattern"]);
  if (entry["expected_obj"] == "error") {
    if (pattern) return "constructed, expected an error";
    return std::nullopt;
  }
  if (!pattern) return "construction failed: " + pattern.error();

  const json expected_obj = entry.value("expected_obj", json::object());
  for (const char* component : COMPONENTS) {
    const std::string expected = expected_obj.contains(component)
                                     ? expected_obj[component].get<std::string>()
                                     : expected_pattern_string(entry, component);
    const std::string& actual = pattern_member(*pattern, component);
    if (actual != expected) {
      return std::string(component) + " pattern is \"" + actual + "\", expected \"" + expected +
             "\"";
    }
  }

  const json inputs = entry.value("inputs", json::array());
  const bool init_with_base = inputs.size() > 1 && inputs[0].is_object();
  if (entry["expected_match"] == "error") {
    if (!init_with_base) return "expected an input error";
    return std::nullopt;
  }
  if (init_with_base) return "unexpected dictionary input with a base URL";

  std::optional<urlpattern::UrlPatternResult> result;
  bool tested = false;
  if (inputs.empty() || inputs[0].is_object()) {
    const UrlPatternInit input = inputs.empty() ? UrlPatternInit{} : to_init(inputs[0]);
    tested = pattern->test(input);
    result = pattern->exec(input);
  } else {
    std::optional<std::string> base;
    if (inputs.size() > 1) base = inputs[1].get<std::string>();
    tested = pattern->test(inputs[0].get<std::string>(), base);
    result = pattern->exec(inputs[0].get<std::string>(), base);
  }
  const json& expected_match = entry["expected_match"];
  if (tested != expected_match.is_object()) return "test() gave " + std::to_string(tested);
  if (!expected_match.is_object()) {
    if (result) return "exec() matched, expected no match";
    return std::nullopt;
  }
  if (!result) return "exec() did not match";

  const json expected_inputs = expected_match.value("inputs", inputs);
  if (result->inputs.size() != expected_inputs.size()) return "exec() inputs differ in number";
  for (std::size_t i = 0; i < expected_inputs.size(); ++i) {
    if (const auto* s = std::get_if<std::string>(&result->inputs[i])) {
      if (!expected_inputs[i].is_string() || *s != expected_inputs[i].get<std::string>()) {
        return "exec() inputs[" + std::to_string(i) + "] differs";
      }
      continue;
    }
    if (std::get<UrlPatternInit>(result->inputs[i]) != to_init(expected_inputs[i])) {
      return "exec() inputs[" + std::to_string(i) + "] differs";
    }
  }

  std::set<std::string> empty;
  if (entry.contains("exactly_empty_components")) {
    for (const auto& c : entry["exactly_empty_components"]) empty.insert(c.get<std::string>());
  }
  for (const char* component : COMPONENTS) {
    json expected = expected_match.contains(component) ? expected_match[component] : json();
    if (expected.is_null()) {
      expected = {{"input", ""}, {"groups", json::object()}};
      if (!empty.contains(component)) expected["groups"]["0"] = "";
    }
    const urlpattern::ComponentResult& actual = result_member(*result, component);
    if (actual.input != expected["input"].get<std::string>()) {
      return std::string(component) + " input is \"" + actual.input + "\"";
    }
    json groups = json::object();
    for (const auto& [name, value] : actual.groups) {
      groups[name] = value ? json(*value) : json(nullptr);
    }
    if (groups != expected["groups"]) {
      return std::string(component) + " groups are " + groups.dump() + ", expected " +
             expected["groups"].dump();
    }
  }
  return std::nullopt;
}

// Script strings reach the pattern API as scalar value strings: a lone surrogate becomes
// U+FFFD. The data file writes such strings as "\\uD83D" escapes, which JSON parsers reject.
std::string replace_lone_surrogates(std::string text) {
  auto unit_at = [&](std::size_t at) -> long {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    return std::strtol(text.substr(at + 2, 4).c_str(), nullptr, 16);
  };
  for (std::size_t i = 0; i + 6 <= text.size(); ++i) {
    if (text[i] != '\\') continue;
    if (text[i + 1] != 'u') {
      ++i;  // an escape such as "\\\\": skip the escaped character
      continue;
    }
    const long unit = unit_at(i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const long low = unit_at(i + 6);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        i += 11;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) text.replace(i, 6, "\\uFFFD");
    i += 5;
  }
  return text;
}

TEST(UrlPatternWpt, EveryCase) {
  std::ifstream file(KORVANE_TESTDATA_DIR "/wpt/urlpatterntestdata.json");
  ASSERT_TRUE(file) << "cannot read urlpatterntestdata.json";
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const json data = json::parse(replace_lone_surrogates(text));
  std::size_t passed = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const auto failure = run_case(data[i]);
    if (!failure) {
      ++passed;
      continue;
    }
    if (!KNOWN_FAILURES.contains(i)) {
      ADD_FAILURE() << "case " << i << " " << data[i]["pattern"].dump() << " "
                    << data[i].value("inputs", json::array()).dump() << ": " << *failure;
    }
  }
  std::cout << passed << " of " << data.size() << " URL Pattern cases pass\n";
}

}  // namespace
