// Reading a page call from its address: the key from the path, the arguments from the query.

#include "shellkit/kit/call_address.hpp"

#include <gtest/gtest.h>

namespace shellkit {
namespace {

using nlohmann::json;

TEST(CallAddressTest, KeyIsThePathDecoded) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/plugin%3Aautostart%7Cis_enabled", "plugin:autostart|is_enabled"},
      {"/quote_autostart_command", "quote_autostart_command"},
      {"/", ""},
      {"", ""},
      {"//twice", "/twice"},  // one leading "/" only
      {"/a%2", "a%2"},        // a broken escape stays as it is
      {"/gr%C3%BC%C3%9F", "gr\xC3\xBC\xC3\x9F"},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(call_key(path), key) << path;
}

TEST(CallAddressTest, ArgumentsAreTheQueryDecodedAndParsed) {
  const std::string base = "shellkit-ipc://localhost/plugin%3Aprobe%7Cecho";
  const std::pair<std::string, json> cases[] = {
      {base, json::object()},
      {base + "?", json::object()},
      {base + "?%7B%22a%22%3A1%7D", json{{"a", 1}}},
      {base + "?%7B%7D#fragment", json::object()},
      {base + "?%22a?b%22", "a?b"},  // a "?" inside the query is part of it
      {base + "?null", nullptr},
      {base + "?%22gr%C3%BC%C3%9F%22", "gr\xC3\xBC\xC3\x9F"},
  };
  for (const auto& [address, args] : cases) {
    auto read = call_arguments(address);
    ASSERT_TRUE(read) << address << ": " << read.error();
    EXPECT_EQ(*read, args) << address;
  }
}

TEST(CallAddressTest, ArgumentsThatAreNotJsonOrTooLongAreErrors) {
  const std::string base = "shellkit-ipc://localhost/k?";
  const std::string largest = "%22" + std::string(MAX_CALL_ARGUMENTS - 6, 'a') + "%22";
  const std::pair<std::string, std::string_view> cases[] = {
      {base + "%7Bnot", "the call's arguments are not JSON"},
      {base + "%20", "the call's arguments are not JSON"},
      {base + "%22%FF%22", "the call's arguments are not JSON"},  // not UTF-8
      {base + "a" + largest, "the call's arguments are too large"},
      // The bound is tested on the text as it travels, before any decoding.
      {base + std::string(MAX_CALL_ARGUMENTS + 1, '{'), "the call's arguments are too large"},
  };
  for (const auto& [address, error] : cases) {
    auto read = call_arguments(address);
    ASSERT_FALSE(read) << address.substr(0, 80);
    EXPECT_EQ(read.error(), error) << address.substr(0, 80);
  }
  auto at_the_bound = call_arguments(base + largest);
  ASSERT_TRUE(at_the_bound);
  EXPECT_EQ(at_the_bound->get_ref<const std::string&>().size(), MAX_CALL_ARGUMENTS - 6);
}

}  // namespace
}  // namespace shellkit
