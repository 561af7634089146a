// Reading a page call from its address: only shellkit-ipc://localhost/<key>?<arguments> is one,
// the key from the path, the arguments from the query alone.

#include "shellkit/kit/call_address.hpp"

#include <gtest/gtest.h>

#include <variant>

namespace shellkit {
namespace {

using nlohmann::json;

// What the bridge reads from an address: nothing (no page call's address), or the key with the
// arguments or their error.
using Read = std::variant<std::monostate, std::pair<std::string, json>,
                          std::pair<std::string, std::string>>;

Read read(std::string_view address) {
  const auto call = read_call_address(address);
  if (!call) return std::monostate{};
  auto args = call_arguments(call->query);
  if (!args) return std::pair{call->key, args.error()};
  return std::pair{call->key, *args};
}

TEST(CallAddressTest, OnlyTheBridgesOwnAddressFormIsAPageCall) {
  const std::string not_json = "the call's arguments are not JSON";
  const std::pair<std::string, Read> cases[] = {
      {"shellkit-ipc://localhost/plugin%3Aautostart%7Cis_enabled",
       std::pair{std::string("plugin:autostart|is_enabled"), json::object()}},
      {"shellkit-ipc://localhost/k?", std::pair{std::string("k"), json::object()}},
      {"shellkit-ipc://localhost/k?%7B%22a%22%3A1%7D", std::pair{std::string("k"), json{{"a", 1}}}},
      {"shellkit-ipc://localhost/k?%22a?b%22", std::pair{std::string("k"), json("a?b")}},
      {"shellkit-ipc://localhost/k?null", std::pair{std::string("k"), json(nullptr)}},
      {"shellkit-ipc://localhost/", std::pair{std::string(""), json::object()}},
      {"shellkit-ipc://localhost//twice", std::pair{std::string("/twice"), json::object()}},
      {"shellkit-ipc://localhost/a%2", std::pair{std::string("a%2"), json::object()}},
      {"shellkit-ipc://localhost/..", std::pair{std::string(".."), json::object()}},
      {"shellkit-ipc://localhost/gr%C3%BC%C3%9F?%22gr%C3%BC%C3%9F%22",
       std::pair{std::string("gr\xC3\xBC\xC3\x9F"), json("gr\xC3\xBC\xC3\x9F")}},
      // A fragment is never read, not even a "?" inside it.
      {"shellkit-ipc://localhost/plugin%3Aopener%7Copen_url#?%7B%22url%22%3A%22https%3A//"
       "example.com/%22%7D",
       std::pair{std::string("plugin:opener|open_url"), json::object()}},
      {"shellkit-ipc://localhost/k?%7B%7D#%7B%22a%22%3A1%7D", std::pair{std::string("k"), json::object()}},
      // The whole decoded query is the JSON text.
      {"shellkit-ipc://localhost/k?%7B%7D%00junk", std::pair{std::string("k"), not_json}},
      {"shellkit-ipc://localhost/k?%7B%7D%00", std::pair{std::string("k"), not_json}},
      {"shellkit-ipc://localhost/k?%7B%7Djunk", std::pair{std::string("k"), not_json}},
      {"shellkit-ipc://localhost/k?%7Bnot", std::pair{std::string("k"), not_json}},
      {"shellkit-ipc://localhost/k?%20", std::pair{std::string("k"), not_json}},
      {"shellkit-ipc://localhost/k?%22%FF%22", std::pair{std::string("k"), not_json}},
      // Nothing else is a page call's address.
      {"shellkit-ipc://evil.example/k", std::monostate{}},
      {"shellkit-ipc://localhost:1234/k", std::monostate{}},
      {"shellkit-ipc://u:p@localhost/k", std::monostate{}},
      {"shellkit-ipc://u@localhost/k", std::monostate{}},
      {"shellkit-ipc:k", std::monostate{}},
      {"shellkit-ipc:///k", std::monostate{}},
      {"shellkit-ipc://localhost", std::monostate{}},
      {"shellkit://localhost/k", std::monostate{}},
      {"SHELLKIT-IPC://localhost/k", std::monostate{}},
      {"", std::monostate{}},
  };
  for (const auto& [address, expected] : cases) EXPECT_EQ(read(address), expected) << address;
}

TEST(CallAddressTest, ArgumentsOverTheBoundAreTooLarge) {
  const std::string largest = "%22" + std::string(MAX_CALL_ARGUMENTS - 6, 'a') + "%22";
  auto at_the_bound = call_arguments(largest);
  ASSERT_TRUE(at_the_bound);
  EXPECT_EQ(at_the_bound->get_ref<const std::string&>().size(), MAX_CALL_ARGUMENTS - 6);
  // The bound is tested on the text as it travels, before any decoding.
  for (const std::string& query : {"a" + largest, std::string(MAX_CALL_ARGUMENTS + 1, '{')}) {
    EXPECT_EQ(call_arguments(query), std::unexpected(std::string("the call's arguments are too large")));
  }
}

}  // namespace
}  // namespace shellkit
