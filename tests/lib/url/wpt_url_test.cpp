// Runs every case of the web-platform-tests URL suite through the parser.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "lib/url/url.hpp"

namespace {

// Cases allowed to fail, by input, each with the reason. A listed case that passes is reported
// too, so the list cannot go stale.
const std::map<std::string, std::string> KNOWN_FAILURES = {};

// Empty when the case passes, else what went wrong.
std::string check_case(const nlohmann::json& test) {
  const std::string input = test.at("input").get<std::string>();
  // As the URL constructor does: a base that fails to parse makes the case fail.
  std::optional<std::expected<url::Url, std::string>> base;
  if (test.at("base").is_string()) base = url::parse(test.at("base").get<std::string>());
  std::expected<url::Url, std::string> parsed = std::unexpected("base failed to parse");
  if (!base || *base) parsed = url::parse(input, base ? &**base : nullptr);

  if (test.value("failure", false)) {
    return parsed ? "expected failure, got " + parsed->href() : "";
  }
  if (!parsed) return "failed: " + parsed.error();
  const url::Url& u = *parsed;
  const std::pair<const char*, std::string> components[] = {
      {"href", u.href()},        {"protocol", u.protocol()},         {"username", u.username},
      {"password", u.password},  {"host", u.host_and_port()},        {"hostname", u.hostname()},
      {"port", u.port_string()}, {"pathname", u.pathname()},         {"search", u.search()},
      {"hash", u.hash()},        {"origin", u.origin().serialize()},
  };
  std::string problems;
  for (const auto& [name, actual] : components) {
    if (!test.contains(name)) continue;
    const std::string expected = test.at(name).get<std::string>();
    if (actual != expected)
      problems += std::string(name) + " '" + actual + "' != '" + expected + "' ";
  }
  return problems;
}

TEST(UrlWpt, EveryCaseOfTheSuitePasses) {
  std::ifstream file(KORVANE_TESTDATA_DIR "/wpt/urltestdata.json");
  ASSERT_TRUE(file) << "cannot open urltestdata.json";
  const auto cases = nlohmann::json::parse(file);
  int total = 0;
  int passed = 0;
  for (const auto& test : cases) {
    if (!test.is_object()) continue;  // comments
    ++total;
    const std::string input = test.at("input").get<std::string>();
    const std::string problem = check_case(test);
    const bool known = KNOWN_FAILURES.contains(input);
    if (problem.empty()) {
      ++passed;
      EXPECT_FALSE(known) << "listed as failing but passes: " << input;
    } else {
      EXPECT_TRUE(known) << input << " (base " << test.at("base") << "): " << problem;
    }
  }
  std::cout << passed << " of " << total << " URL cases pass\n";
}

}  // namespace
