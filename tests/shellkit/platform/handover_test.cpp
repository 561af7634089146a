/*
 * Tests how a working directory and an argument list are packed into one string and unpacked
 * again. Encoding joins the directory and every argument with bars and ends with a single NUL.
 * Decoding splits at every bar, stops at the first NUL and turns invalid UTF-8 into U+FFFD. The
 * round trip is exact only while no part holds a bar.
 */
#include "shellkit/platform/common/handover.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shellkit::platform {
namespace {

using namespace std::string_literals;

TEST(Handover, EncodesDirectoryArgumentsAndOneNul) {
  const std::vector<std::string> args{"/usr/bin/korvane", "https://example.com/", "notes.txt"};
  EXPECT_EQ(encode_handover("/home/a", args),
            "/home/a|/usr/bin/korvane|https://example.com/|notes.txt\0"s);
  // The bar after the directory is written even with no arguments, so an empty hand-over is the
  // two bytes bar and NUL.
  EXPECT_EQ(encode_handover("", {}), "|\0"s);
}

// Raw bytes to decode, with the directory and arguments expected from them.
struct DecodeCase {
  std::string data;
  std::string cwd;
  std::vector<std::string> args;
};

TEST(Handover, Decodes) {
  const std::vector<DecodeCase> cases{
      {"/home/a|/usr/bin/korvane|x\0"s, "/home/a", {"/usr/bin/korvane", "x"}},
      // A bar inside the directory or an argument cuts it apart.
      {"/tmp/a|b|prog|c|d\0"s, "/tmp/a", {"b", "prog", "c", "d"}},
      {"/d|prog|\0"s, "/d", {"prog", ""}},
      // Invalid UTF-8 becomes U+FFFD.
      {"/caf\xE9|prog\xFF\xFE|\xE2\x82\0"s,
       "/caf\xEF\xBF\xBD",
       {"prog\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD"}},
      // Without a NUL the whole data counts; after the first NUL nothing does.
      {"/d|prog", "/d", {"prog"}},
      {"/d|prog\0|ignored\0"s, "/d", {"prog"}},
      {"", "", {}},
      {"\0"s, "", {}},
  };
  for (const auto& c : cases) {
    const Handover handover = decode_handover(c.data);
    // The raw data is streamed into any failure message so the failing case can be seen.
    EXPECT_EQ(handover.cwd, c.cwd) << c.data;
    EXPECT_EQ(handover.args, c.args) << c.data;
  }
}

// The empty last argument survives because its trailing bar is kept, just as "/d|prog|" decodes to
// the arguments prog and an empty one.
TEST(Handover, RoundTripsTextWithoutBars) {
  const std::vector<std::string> args{"/opt/Korvane/korvane", "--flag", "ファイル.txt", ""};
  const Handover handover = decode_handover(encode_handover("/home/ユーザー", args));
  EXPECT_EQ(handover.cwd, "/home/ユーザー");
  EXPECT_EQ(handover.args, args);
}

}  // namespace
}  // namespace shellkit::platform
