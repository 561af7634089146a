#include "shellkit/platform/linux/desktop_entry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shellkit::platform {
namespace {

TEST(DesktopEntry, DecodesStringEscapes) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {R"(\s/opt/a\sb)", " /opt/a b"},
      {R"(a\nb\tc\rd\\e)", "a\nb\tc\rd\\e"},
      {R"("/opt/x" \"q\" \$HOME)", R"("/opt/x" \"q\" \$HOME)"},  // not escapes: kept
      {R"(\\\\)", R"(\\)"},
      {R"(end\)", R"(end\)"},
  };
  for (const auto& [raw, value] : cases) EXPECT_EQ(decode_entry_value(raw), value) << raw;
}

TEST(DesktopEntry, EncodesSoThatDecodingGivesTheValueBack) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"\"/opt/My App/korvane\" --x", "\"/opt/My App/korvane\" --x"},
      {" /opt/a ", R"(\s/opt/a )"},
      {"C:\\App\\app.exe\n\t\r", R"(C:\\App\\app.exe\n\t\r)"},
      {"\\s", R"(\\s)"},
  };
  for (const auto& [value, raw] : cases) {
    EXPECT_EQ(encode_entry_value(value), raw) << value;
    EXPECT_EQ(decode_entry_value(encode_entry_value(value)), value) << value;
  }
}

TEST(DesktopEntry, FindsTheKeyOfTheMainGroupOnly) {
  const std::string text =
      "# Exec=comment\n"
      "[Desktop Action x]\n"
      "Exec=action\n"
      "[Desktop Entry]\n"
      "Exec[de]=localised\n"
      "#Exec=commented\n"
      "Exec  =  /opt/korvane \n"
      "Exec=second\n";
  const auto line = find_entry_key(text, "Exec");
  ASSERT_TRUE(line);
  EXPECT_EQ(text.substr(line->line_begin, line->line_end - line->line_begin),
            "Exec  =  /opt/korvane ");
  EXPECT_EQ(text.substr(line->value_begin, line->line_end - line->value_begin), "/opt/korvane ");

  EXPECT_FALSE(find_entry_key("[Desktop Action x]\nExec=a\n", "Exec"));
  EXPECT_FALSE(find_entry_key("Exec=no group\n", "Exec"));
  const std::string last = "[Desktop Entry]\nName=K\nExec=";  // no final line feed, empty value
  const auto end = find_entry_key(last, "Exec");
  ASSERT_TRUE(end);
  EXPECT_EQ(end->value_begin, last.size());
  EXPECT_EQ(end->line_end, last.size());
}

}  // namespace
}  // namespace shellkit::platform
