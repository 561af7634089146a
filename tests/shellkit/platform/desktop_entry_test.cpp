#include "shellkit/platform/linux/desktop_entry.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace shellkit::platform {
namespace {

TEST(DesktopEntry, ReadsTheMainGroupsValueWithItsEscapesDecoded) {
  struct Case {
    std::string text;
    std::optional<std::string> exec;
  };
  const std::vector<Case> cases{
      {"[Desktop Entry]\nExec=\\s/opt/a\\sb\n", " /opt/a b"},
      {"[Desktop Entry]\nExec=a\\nb\\tc\\rd\\\\e\n", "a\nb\tc\rd\\e"},
      // Quotes and shell characters are no string escapes: the value keeps them.
      {"[Desktop Entry]\nExec=\"/opt/x\" \\\\\"q\\\\\" $HOME %%\n",
       "\"/opt/x\" \\\"q\\\" $HOME %%"},
      // Blanks around "=" go, a trailing space stays: the component's old form ends in one.
      {"# Exec=comment\n[Desktop Action x]\nExec=action\n[Desktop Entry]\nExec[de]=localised\n"
       "#Exec=commented\nExec  =  /opt/korvane \n",
       "/opt/korvane "},
      {"[Desktop Action x]\nExec=a\n", std::nullopt},
      {"[Desktop Entry]\nName=K\n", std::nullopt},
      {"Exec=no group\n", std::nullopt},
      {"[Desktop Entry]\nExec=/opt/korvane\nnot a key\n", std::nullopt},
      {"[Desktop Entry]\nExec=/opt/\\x\n", "/opt/\\x"},  // no escape: the backslash stays
  };
  for (const auto& c : cases) EXPECT_EQ(entry_value(c.text, "Exec"), c.exec) << c.text;
}

TEST(DesktopEntry, WritingAValueKeepsEveryOtherGroupKeyAndComment) {
  const std::string before =
      "# made by hand\n[Desktop Entry]\nType=Application\nExec = /opt/korvane \n"
      "Name[de]=Korvane DE\nX-Extra=1\r\n\n[Desktop Action a]\nExec=other";
  const std::string exec = " \"/opt/My App/korvane\\\\x\" ü\n";
  const EntryValue values[] = {{"Exec", exec}, {"X-New", "yes"}};
  const auto after = with_entry_values(before, values);
  ASSERT_TRUE(after);
  EXPECT_EQ(*after,
            "# made by hand\n\n[Desktop Entry]\nType=Application\n"
            "Exec=\\s\"/opt/My App/korvane\\\\\\\\x\" ü\\n\nName[de]=Korvane DE\nX-Extra=1\n"
            "\nX-New=yes\n\n[Desktop Action a]\nExec=other\n");
  EXPECT_EQ(entry_value(*after, "Exec"), exec);

  const EntryValue name[] = {{"Name", "Korvane"}};
  EXPECT_EQ(with_entry_values("", name), "[Desktop Entry]\nName=Korvane\n");
  EXPECT_FALSE(with_entry_values("not a key file\n", name));
  EXPECT_FALSE(with_entry_values("[Desktop Entry]\nType\xd2\xd2=Application\n", name));
  // Readers would drop these at the start of a value; the format cannot escape them.
  for (const std::string_view lost : {"\fx", "\v", "\f\\"}) {
    const EntryValue exec_value[] = {{"Exec", lost}};
    EXPECT_FALSE(with_entry_values(before, exec_value)) << lost;
  }
}

TEST(DesktopEntry, ExecArgumentQuotesAndEscapesWhatExecReserves) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/opt/korvane", "\"/opt/korvane\""},
      {"/opt/My Apps/korvane", "\"/opt/My Apps/korvane\""},
      {"/opt/a\"b`c$d\\e/korvane", "\"/opt/a\\\"b\\`c\\$d\\\\e/korvane\""},
      {"/opt/100%/korvane", "\"/opt/100%%/korvane\""},
      {"/opt/'~#;&|<>()*?/日本", "\"/opt/'~#;&|<>()*?/日本\""},
  };
  for (const auto& [path, argument] : cases) EXPECT_EQ(exec_argument(path), argument) << path;
}

}  // namespace
}  // namespace shellkit::platform
