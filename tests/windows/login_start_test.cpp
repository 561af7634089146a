/*
 * Checks, in a scratch current-user hive, that enabling login start writes this program's path
 * plus a trailing space as REG_SZ to the Run key, together with a twelve-byte REG_BINARY approval
 * entry. It checks that disabling removes both entries and that a repeated disable still succeeds.
 * It also checks that the quoting repair turns the written value into the quoted path. Values are
 * read raw and unexpanded, so the exact stored bytes are compared.
 */
#include "shellkit/platform/login_start.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "shellkit/platform/windows/registry_run_value_store.hpp"
#include "src/autostart_quote/autostart_quote.hpp"
#include "tests/windows/windows_test_support.hpp"

namespace shellkit::platform {
namespace {

struct RawValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

std::optional<RawValue> raw_value(const wchar_t* key, const wchar_t* name) {
  RawValue value;
  DWORD size = 0;
  // The first call passes no buffer and only learns the type and byte size; the second call fills
  // a buffer of that size.
  if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &value.type, nullptr,
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.data.resize(size);
  RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, nullptr, value.data.data(),
               &size);
  return value;
}

std::vector<BYTE> reg_sz(const std::wstring& text) {
  const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  // The byte count includes the closing NUL, just as REG_SZ data read back does: L"ab" gives (2 +
  // 1) × 2 = 6 bytes.
  return {bytes, bytes + (text.size() + 1) * sizeof(wchar_t)};
}

std::wstring this_program() {
  std::wstring path(MAX_PATH, L'\0');
  // With a null module handle, GetModuleFileNameW gives this executable's path and returns its
  // length without the NUL, which trims the buffer.
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return path;
}

TEST(LoginStart, EnableWritesPathAndApprovalDisableRemovesBoth) {
  korvane_test::ScratchCurrentUser user;  // the Run and StartupApproved keys do not exist yet
  EXPECT_EQ(login_start_enabled("Korvane"), false);

  ASSERT_TRUE(enable_login_start("Korvane").has_value());
  const auto run = raw_value(RUN_KEY, L"Korvane");
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->type, REG_SZ);
  // The trailing space matches the first row of the shared table, whose quoted form drops it; the
  // repair test below relies on this.
  EXPECT_EQ(run->data, reg_sz(this_program() + L" "));
  const auto approved = raw_value(STARTUP_APPROVED_RUN_KEY, L"Korvane");
  ASSERT_TRUE(approved.has_value());
  EXPECT_EQ(approved->type, REG_BINARY);
  EXPECT_EQ(approved->data, (std::vector<BYTE>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(login_start_enabled("Korvane"), true);

  ASSERT_TRUE(disable_login_start("Korvane").has_value());
  EXPECT_FALSE(raw_value(RUN_KEY, L"Korvane").has_value());
  EXPECT_FALSE(raw_value(STARTUP_APPROVED_RUN_KEY, L"Korvane").has_value());
  EXPECT_EQ(login_start_enabled("Korvane"), false);
  EXPECT_TRUE(disable_login_start("Korvane").has_value());  // nothing left to remove
}

TEST(LoginStart, RepairQuotesWhatEnableWrote) {
  korvane_test::ScratchCurrentUser user;
  ASSERT_TRUE(enable_login_start("Korvane").has_value());
  RegistryRunValueStore run_value("Korvane");
  ASSERT_TRUE(korvane::quote_autostart_command(run_value).has_value());
  EXPECT_EQ(raw_value(RUN_KEY, L"Korvane")->data, reg_sz(L"\"" + this_program() + L"\""));
  EXPECT_EQ(login_start_enabled("Korvane"), true);
}

}  // namespace
}  // namespace shellkit::platform
