/*
 * Tests autostart quoting in three layers. quoted_run_value is checked against the shared
 * run-value table plus extra Unicode rows. quoted_exec_value is checked with a bracketing quote
 * function and a two-path program check. quote_autostart_command is checked against an in-memory
 * store that records every write and can be made to fail.
 */
#include "src/autostart_quote/autostart_quote.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/utf/utf.hpp"
#include "tests/src/autostart_quote/run_value_table.hpp"

namespace korvane {
namespace {

struct QuoteCase {
  std::u32string value;
  std::u32string quoted;
};

TEST(QuotedRunValue, Table) {
  std::vector<QuoteCase> cases;
  for (const auto& row : test::RUN_VALUE_TABLE)
    cases.push_back({std::u32string(row.value), std::u32string(row.quoted)});
  // The extra rows show that trimming removes any Unicode White_Space at both ends, while the .exe
  // check and quoting only look at ASCII. So a no-break space inside a path does not cause
  // quoting, and a trailing space alone is trimmed without quoting.
  cases.insert(
      cases.end(),
      {
          // Every White_Space character trims, not only ASCII ones.
          {U"\u00A0/opt/Korvane/korvane\u3000", U"/opt/Korvane/korvane"},
          {U"\u3000C:\\App\\app.exe\u00A0\u2028--x\u0085", U"\"C:\\App\\app.exe\" --x"},
          // Only ASCII letters fold: full-width letters are no ".exe", and a no-break space
          // inside is no space.
          {U"C:\\App\\app.\uFF25\uFF38\uFF25", U"C:\\App\\app.\uFF25\uFF38\uFF25"},
          {U"C:\\App\\app.\uFF25\uFF38\uFF25 --x", U"\"C:\\App\\app.\uFF25\uFF38\uFF25 --x\""},
          {U"C:\\My\u00A0App\\launcher", U"C:\\My\u00A0App\\launcher"},
          {U"/opt/Korvane/korvane ", U"/opt/Korvane/korvane"},
          {U"/opt/My App/korvane ", U"\"/opt/My App/korvane\""},
      });
  for (const auto& c : cases) {
    // run_value_quoted is passed in as the quoting function, so these rows test the platform's own
    // quoting; the failure message prints the input as UTF-8 so a failing row is readable.
    EXPECT_EQ(quoted_run_value(c.value, shellkit::platform::run_value_quoted), c.quoted)
        << utf::utf32_to_utf8(c.value);
  }
}

// A desktop entry's Exec already reads an unquoted text as a program and its arguments: only a
// text that, trimmed, names a program and holds a space is quoted.
TEST(QuotedExecValue, QuotesOnlyAProgramWithASpace) {
  // Angle brackets make the quoting visible in the expected strings, and is_program accepts
  // exactly two paths. For example, "/opt/korvane " trims to a program but holds no space, so it
  // comes back untrimmed.
  const auto quote = [](std::u32string_view path) { return U"<" + std::u32string(path) + U">"; };
  const auto is_program = [](std::u32string_view text) {
    return text == U"/opt/My App/korvane" || text == U"/opt/korvane";
  };
  const std::vector<QuoteCase> cases{
      {U"/opt/My App/korvane ", U"</opt/My App/korvane>"},
      {U"\u3000/opt/My App/korvane\u00A0", U"</opt/My App/korvane>"},
      {U"/opt/My App/korvane --flag", U"/opt/My App/korvane --flag"},
      {U"/opt/korvane --flag", U"/opt/korvane --flag"},
      {U"env FOO=1 /opt/korvane", U"env FOO=1 /opt/korvane"},
      {U"/opt/korvane %U", U"/opt/korvane %U"},
      {U"/opt/korvane ", U"/opt/korvane "},
      {U"\"/opt/My App/korvane\" ", U"\"/opt/My App/korvane\" "},
      {U"C:\\App\\app.exe --x", U"C:\\App\\app.exe --x"},
      {U"", U""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quoted_exec_value(c.value, quote, is_program), c.quoted) << utf::utf32_to_utf8(c.value);
  }
}

// Returns whatever value holds and logs each write's text before optionally failing, so tests can
// check both that nothing was written and which error comes back.
class FakeStore : public shellkit::platform::RunValueStore {
 public:
  std::optional<std::u32string> value;
  std::vector<std::u32string> writes;
  std::optional<std::string> write_error;

  std::optional<std::u32string> read() override { return value; }
  std::expected<void, std::string> write(std::u32string_view text) override {
    writes.emplace_back(text);
    if (write_error) return std::unexpected(*write_error);
    return {};
  }
};

TEST(QuoteAutostartCommand, WritesOnlyAChangedValue) {
  FakeStore store;
  // An absent value, an already quoted path and an empty text all need no change, so none of these
  // three calls writes.
  EXPECT_TRUE(quote_autostart_command(store));  // nothing stored
  store.value = U"\"/opt/Korvane/korvane\"";
  EXPECT_TRUE(quote_autostart_command(store));
  store.value = U"";
  EXPECT_TRUE(quote_autostart_command(store));
  EXPECT_TRUE(store.writes.empty());

  store.value = U"/opt/My App/korvane ";
  EXPECT_TRUE(quote_autostart_command(store));
  EXPECT_EQ(store.writes, std::vector<std::u32string>{U"\"/opt/My App/korvane\""});
}

TEST(QuoteAutostartCommand, GivesTheWriteError) {
  FakeStore store;
  store.value = U"C:\\App\\app.exe";
  store.write_error = "Permission denied (os error 13)";
  EXPECT_EQ(quote_autostart_command(store), std::unexpected(*store.write_error));
}

}  // namespace
}  // namespace korvane
