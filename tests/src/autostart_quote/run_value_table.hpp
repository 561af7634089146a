#pragma once

// The login-start values that the repair reads and what it makes of them, shared by the test of
// the quoting rule and the tests of each operating system's store.

#include <array>
#include <string_view>

namespace korvane::test {

struct RunValueCase {
  std::u32string_view value;   // as read
  std::u32string_view quoted;  // as the rule gives it; equal to value when nothing is written
};

inline constexpr std::array<RunValueCase, 12> RUN_VALUE_TABLE{{
    {U"C:\\Program Files\\App\\app.exe ", U"\"C:\\Program Files\\App\\app.exe\""},
    {U"C:\\App\\app.exe", U"\"C:\\App\\app.exe\""},
    {U"C:\\App\\app.EXE --flag", U"\"C:\\App\\app.EXE\" --flag"},
    {U"C:\\App\\app.exe    --a  --b", U"\"C:\\App\\app.exe\" --a  --b"},
    {U"C:\\App\\app.exe--min", U"\"C:\\App\\app.exe\" --min"},
    {U"C:\\Tools\\run.exe.bak\\app.exe", U"\"C:\\Tools\\run.exe\" .bak\\app.exe"},
    {U"\"C:\\Program Files\\App\\app.exe\" --min", U"\"C:\\Program Files\\App\\app.exe\" --min"},
    {U"  \"C:\\App\\app.exe\"  ", U"\"C:\\App\\app.exe\""},
    {U"C:\\Program Files\\App\\launcher", U"\"C:\\Program Files\\App\\launcher\""},
    {U"C:\\App\\launcher", U"C:\\App\\launcher"},
    {U"   ", U""},
    {U"", U""},
}};

}  // namespace korvane::test
