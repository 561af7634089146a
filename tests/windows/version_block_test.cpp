/*
 * Checks the version resource and the icon group built into the resource probe program that sits
 * beside the test binary. The first test loads the whole version block and compares the fixed
 * version numbers. It then reads the first language and code-page pair and compares four string
 * values from that string table. The second test reads the six-byte header of the source icon file
 * and the header of icon group 1 in the probe, and checks that both headers count the same images.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/windows/windows_test_support.hpp"

namespace korvane {
namespace {

const std::wstring PROBE = korvane_test::program_folder() + L"korvane_resource_probe.exe";

TEST(VersionBlock, NamesProductCompanyAndVersion) {
  DWORD ignored = 0;
  // A size of 0 means the file has no readable version resource, so the assertion stops the test
  // before a zero-length block is fetched.
  const DWORD size = GetFileVersionInfoSizeW(PROBE.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(PROBE.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root path "\\" yields the VS_FIXEDFILEINFO record that sits inside the block.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(1, 0));  // 0.1
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 1));  // .1.0
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(1, 0));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, 1));

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  // Translation holds WORD pairs of language and code page, so at least 4 bytes are needed before
  // translation[0] and translation[1] can be read.
  ASSERT_GE(length, 4u);
  wchar_t table[16];
  // Builds the string table name as eight lowercase hex digits, language first; for example,
  // 0x0409 and 0x04b0 give "040904b0".
  std::swprintf(table, 16, L"%04x%04x", translation[0], translation[1]);
  // Returns "<missing>" rather than dereferencing a null value, so an absent entry fails the
  // comparison with readable output.
  const auto text = [&](const std::wstring& name) {
    wchar_t* value = nullptr;
    UINT chars = 0;
    const std::wstring path = L"\\StringFileInfo\\" + std::wstring(table) + L"\\" + name;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &chars)) {
      return std::wstring(L"<missing>");
    }
    return std::wstring(value);
  };
  EXPECT_EQ(text(L"ProductName"), L"Korvane");
  EXPECT_EQ(text(L"CompanyName"), L"Quillfen");
  EXPECT_EQ(text(L"FileVersion"), L"0.1.1");
  EXPECT_EQ(text(L"ProductVersion"), L"0.1.1");
}

#pragma pack(push, 2)
// An .ico file and an RT_GROUP_ICON resource both start with this six-byte header, so one packed
// layout reads both.
struct IconDirectory {
  WORD reserved;
  WORD type;
  WORD count;
};
#pragma pack(pop)

TEST(IconGroup, HoldsEveryImageOfTheIconFile) {
  FILE* file = std::fopen(KORVANE_SOURCE_DIR "/icons/icon.ico", "rb");
  ASSERT_NE(file, nullptr);
  IconDirectory in_file{};
  ASSERT_EQ(std::fread(&in_file, sizeof(in_file), 1, file), 1u);
  std::fclose(file);

  // Loading as a data file maps the probe's resources without running its code.
  HMODULE probe = LoadLibraryExW(PROBE.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(probe, nullptr);
  HRSRC group = FindResourceA(probe, MAKEINTRESOURCEA(1), RT_GROUP_ICON);
  ASSERT_NE(group, nullptr);
  const auto* in_resource =
      static_cast<const IconDirectory*>(LockResource(LoadResource(probe, group)));
  ASSERT_NE(in_resource, nullptr);
  EXPECT_EQ(in_resource->type, 1);
  EXPECT_GT(in_resource->count, 0);
  EXPECT_EQ(in_resource->count, in_file.count);
  FreeLibrary(probe);
}

}  // namespace
}  // namespace korvane
