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

TEST(DesktopEntry, EditingChangesOnlyTheLinesOfItsKeys) {
  const std::string_view exec = " \"/opt/My App/korvane\\x\" ü\n\r";
  const EntryValue set[] = {{"Exec", exec}, {"X-New", "yes"}};
  const std::string_view remove[] = {"Hidden"};
  struct Case {
    std::string before;
    std::string after;
  };
  const std::vector<Case> cases{
      // Blanks, comments, translations, other groups and CRLF endings stay as they were; the
      // key's line keeps its own ending, a new key comes after the header.
      {"# made by hand\r\n[Desktop Entry]\r\nType=Application\r\n  Exec = /opt/korvane \r\n"
       "Name[de]=Korvane DE\r\nHidden=true\r\n\r\n[Desktop Action a]\nExec=other\nHidden=1",
       "# made by hand\r\n[Desktop Entry]\r\nX-New=yes\nType=Application\r\n"
       "Exec=\\s\"/opt/My App/korvane\\\\x\" ü\\n\\r\r\nName[de]=Korvane DE\r\n\r\n"
       "[Desktop Action a]\nExec=other\nHidden=1"},
      // A carriage return that GLib keeps in a value stays there: at the very end, or before
      // another one at a line's end.
      {"[Desktop Entry]\nName=Foo\r\r\nExec=\ne=]\r",
       "[Desktop Entry]\nX-New=yes\nName=Foo\r\r\nExec=\\s\"/opt/My App/korvane\\\\x\" "
       "ü\\n\\r\ne=]\r"},
      // Every line of a repeated key, in every block of the group; a header at the very end.
      {"[Desktop Entry]\nExec=a\n[Other]\nExec=b\n[Desktop Entry]\nExec=c\nHidden=false\n"
       "X-New=no",
       "[Desktop Entry]\nExec=\\s\"/opt/My App/korvane\\\\x\" ü\\n\\r\n[Other]\nExec=b\n"
       "[Desktop Entry]\nExec=\\s\"/opt/My App/korvane\\\\x\" ü\\n\\r\nX-New=yes"},
      // A vertical tab is no white space to GLib: "\vExec" is another key.
      {"[Other]\n[Desktop Entry]\n\vExec=a",
       "[Other]\n[Desktop Entry]\nExec=\\s\"/opt/My App/korvane\\\\x\" ü\\n\\r\nX-New=yes\n"
       "\vExec=a"},
      // No group, no text: a group of its own at the start.
      {"# c\n[Other]\nName=x\r",
       "[Desktop Entry]\nExec=\\s\"/opt/My App/korvane\\\\x\" ü\\n\\r\nX-New=yes\n"
       "# c\n[Other]\nName=x\r"},
      {"", "[Desktop Entry]\nExec=\\s\"/opt/My App/korvane\\\\x\" ü\\n\\r\nX-New=yes\n"},
  };
  for (const auto& c : cases) {
    const auto after = edited_entry(c.before, set, remove);
    EXPECT_EQ(after, c.after) << c.before;
    if (after) {
      EXPECT_EQ(entry_value(*after, "Exec"), exec) << c.before;
    }
  }

  EXPECT_FALSE(edited_entry("not a key file\n", set));
  EXPECT_FALSE(edited_entry("[Desktop Entry]\nType\xd2\xd2=Application\n", set));
  // Readers would drop these at the start of a value; the format cannot escape them.
  for (const std::string_view lost : {"\fx", "\v", "\f\\"}) {
    const EntryValue exec_value[] = {{"Exec", lost}};
    EXPECT_FALSE(edited_entry("[Desktop Entry]\n", exec_value)) << lost;
  }
}

TEST(DesktopEntry, FlagsReadAsGLibReadsBooleans) {
  const std::vector<std::pair<std::string, std::optional<bool>>> cases{
      {"[Desktop Entry]\nHidden=true\n", true},
      {"[Desktop Entry]\nHidden=false\n", false},
      {"[Desktop Entry]\nHidden=1\n", true},
      {"[Desktop Entry]\nHidden=yes\n", std::nullopt},
      {"[Desktop Entry]\nName=K\n", std::nullopt},
      {"[Other]\nHidden=true\n", std::nullopt},
  };
  for (const auto& [text, flag] : cases) EXPECT_EQ(entry_flag(text, "Hidden"), flag) << text;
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
