#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which it needs
#include <sddl.h>

#include <optional>
#include <string>
#include <vector>

#include "shellkit/platform/windows/registry_run_value_store.hpp"
#include "shellkit/platform/windows/text.hpp"
#include "src/autostart_quote/autostart_quote.hpp"
#include "tests/src/autostart_quote/run_value_table.hpp"
#include "tests/windows/windows_test_support.hpp"

namespace shellkit::platform {
namespace {

using namespace std::string_literals;

constexpr wchar_t NAME[] = L"Korvane";

struct Stored {
  DWORD type = REG_NONE;
  std::wstring units;  // the code units as stored, closing NULs included
};

// The repair run against the real registry, watched for writes.
class RegistryRepair : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &run_, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    if (run_ != nullptr) RegCloseKey(run_);
  }

  void store(DWORD type, const std::wstring& units) {
    ASSERT_EQ(RegSetValueExW(run_, NAME, 0, type, reinterpret_cast<const BYTE*>(units.data()),
                             static_cast<DWORD>(units.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  std::optional<Stored> stored() const {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(run_, NAME, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    Stored value{type, std::wstring(size / sizeof(wchar_t), L'\0')};
    RegQueryValueExW(run_, NAME, nullptr, &type, reinterpret_cast<BYTE*>(value.units.data()),
                     &size);
    return value;
  }

  // Runs the repair; tells whether any value of the Run key was set meanwhile.
  bool repair_writes() {
    HANDLE changed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(RegNotifyChangeKeyValue(run_, FALSE, REG_NOTIFY_CHANGE_LAST_SET, changed, TRUE),
              ERROR_SUCCESS);
    RegistryRunValueStore run_value("Korvane");
    EXPECT_TRUE(korvane::quote_autostart_command(run_value).has_value());
    const bool wrote = WaitForSingleObject(changed, 0) == WAIT_OBJECT_0;
    CloseHandle(changed);
    return wrote;
  }

  korvane_test::ScratchCurrentUser user_;
  HKEY run_ = nullptr;
};

struct RepairCase {
  std::wstring stored;                  // REG_SZ text, written with its NUL
  std::optional<std::wstring> written;  // nothing: left as it was
};

TEST_F(RegistryRepair, RewritesTheValueAsQuotedRegSz) {
  std::vector<RepairCase> cases;
  for (const auto& row : korvane::test::RUN_VALUE_TABLE) {
    cases.push_back({utf32_to_wide(row.value), row.quoted == row.value
                                                   ? std::nullopt
                                                   : std::optional(utf32_to_wide(row.quoted))});
  }
  cases.insert(
      cases.end(),
      {
          // Closing NULs are no part of the text: a value that has more of them is unchanged.
          {L"C:\\App\\launcher\0\0"s, std::nullopt},
          {L"C:\\Ordner\\Programm.exe 日本語", L"\"C:\\Ordner\\Programm.exe\" 日本語"},
      });
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.stored.begin(), c.stored.end())));
    store(REG_SZ, c.stored + L'\0');
    const Stored before = *stored();
    EXPECT_EQ(repair_writes(), c.written.has_value());
    const Stored after = *stored();
    EXPECT_EQ(after.type, REG_SZ);
    EXPECT_EQ(after.units, c.written ? *c.written + L'\0' : before.units);
  }
}

TEST_F(RegistryRepair, ExpandableValueIsQuotedUnexpandedOrKeptWithItsType) {
  store(REG_EXPAND_SZ, L"%LOCALAPPDATA%\\Korvane\\korvane.exe --min\0"s);
  EXPECT_TRUE(repair_writes());
  EXPECT_EQ(stored()->type, REG_SZ);
  EXPECT_EQ(stored()->units, L"\"%LOCALAPPDATA%\\Korvane\\korvane.exe\" --min\0"s);

  store(REG_EXPAND_SZ, L"\"%LOCALAPPDATA%\\Korvane\\korvane.exe\"\0"s);
  EXPECT_FALSE(repair_writes());
  EXPECT_EQ(stored()->type, REG_EXPAND_SZ);
  EXPECT_EQ(stored()->units, L"\"%LOCALAPPDATA%\\Korvane\\korvane.exe\"\0"s);
}

TEST_F(RegistryRepair, MultiStringValueIsReadWithLineFeeds) {
  // "C:\App\app.exe" LF "--flag": the line feed after ".exe" is white space.
  store(REG_MULTI_SZ, L"C:\\App\\app.exe\0--flag\0\0"s);
  EXPECT_TRUE(repair_writes());
  EXPECT_EQ(stored()->type, REG_SZ);
  EXPECT_EQ(stored()->units, L"\"C:\\App\\app.exe\" --flag\0"s);

  store(REG_MULTI_SZ, L"C:\\App\\launcher\0--flag\0\0"s);
  EXPECT_FALSE(repair_writes());  // no U+0020 and no ".exe": kept
}

TEST_F(RegistryRepair, ValueLongerThanTheFirstQueryIsReadWhole) {
  const std::wstring arguments(3000, L'x');  // 6,000 bytes
  store(REG_SZ, L"C:\\App\\app.exe " + arguments + L'\0');
  EXPECT_TRUE(repair_writes());
  EXPECT_EQ(stored()->units, L"\"C:\\App\\app.exe\" " + arguments + L'\0');
}

TEST_F(RegistryRepair, UnpairedSurrogateIsReadAsReplacementCharacter) {
  store(REG_SZ, L"C:\\App\\a\xD800pp.exe\0"s);
  EXPECT_TRUE(repair_writes());
  EXPECT_EQ(stored()->units, L"\"C:\\App\\a\xFFFDpp.exe\"\0"s);
}

TEST_F(RegistryRepair, NothingToRepairIsSuccessWithoutWrite) {
  EXPECT_FALSE(repair_writes());  // no value
  EXPECT_FALSE(stored().has_value());

  const DWORD number = 7;
  ASSERT_EQ(RegSetValueExW(run_, NAME, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                           sizeof(number)),
            ERROR_SUCCESS);
  EXPECT_FALSE(repair_writes());
  EXPECT_EQ(stored()->type, REG_DWORD);

  RegCloseKey(run_);
  run_ = nullptr;
  ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, RUN_KEY), ERROR_SUCCESS);
  RegistryRunValueStore run_value("Korvane");
  EXPECT_TRUE(korvane::quote_autostart_command(run_value).has_value());
  HKEY run = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_READ, &run), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryRepair, KeyWithoutWriteAccessIsNotOpenedSoNothingHappens) {
  store(REG_SZ, L"C:\\App\\app.exe \0"s);
  // Everyone may read the key, nobody may set its values: the open for reading and setting
  // is refused, and the repair ends there with success.
  PSECURITY_DESCRIPTOR read_only = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
      L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &read_only, nullptr));
  ASSERT_EQ(RegSetKeySecurity(run_, DACL_SECURITY_INFORMATION, read_only), ERROR_SUCCESS);
  LocalFree(read_only);
  RegistryRunValueStore run_value("Korvane");
  EXPECT_FALSE(run_value.read().has_value());
  EXPECT_TRUE(korvane::quote_autostart_command(run_value).has_value());
  EXPECT_EQ(stored()->units, L"C:\\App\\app.exe \0"s);

  PSECURITY_DESCRIPTOR open = nullptr;
  ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;KA;;;WD)", SDDL_REVISION_1, &open,
                                                       nullptr);
  RegSetKeySecurity(run_, DACL_SECURITY_INFORMATION, open);  // so the scratch key can go
  LocalFree(open);
}

TEST_F(RegistryRepair, FailedWriteGivesTheSystemMessageAndTheCode) {
  store(REG_SZ, L"C:\\App\\app.exe \0"s);
  RegistryRunValueStore run_value("Korvane");
  ASSERT_TRUE(run_value.read().has_value());
  // The key goes away between the read and the write: the system refuses to set a value
  // of a deleted key.
  RegCloseKey(run_);
  run_ = nullptr;
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, RUN_KEY), ERROR_SUCCESS);
  const auto written = run_value.write(U"\"C:\\App\\app.exe\"");
  ASSERT_FALSE(written.has_value());
  const std::string suffix = " (os error " + std::to_string(ERROR_KEY_DELETED) + ")";
  ASSERT_GT(written.error().size(), suffix.size());
  EXPECT_TRUE(written.error().ends_with(suffix)) << written.error();
  EXPECT_EQ(written.error().find_first_of("\r\n"), std::string::npos) << written.error();
}

}  // namespace
}  // namespace shellkit::platform
