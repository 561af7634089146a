#include "shellkit/platform/open_default.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "shellkit/platform/windows/text.hpp"
#include "tests/windows/windows_test_support.hpp"

namespace shellkit::platform {
namespace {

TEST(OpenWithDefaultHandler, StartsTheHandlerOrGivesTheSystemError) {
  // A program's default verb runs it; this one ends at once.
  const std::wstring program = korvane_test::program_folder() + L"korvane_resource_probe.exe";
  const auto opened = open_with_default_handler(wide_to_utf8(program));
  EXPECT_TRUE(opened.has_value()) << opened.error();

  const auto missing =
      open_with_default_handler(wide_to_utf8(korvane_test::program_folder() + L"missing.txt"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().ends_with(" (os error 2)")) << missing.error();
  EXPECT_GT(missing.error().size(), std::string(" (os error 2)").size());
}

TEST(OpenContainingFolder, OpensWhatHoldsThePath) {
  // The item does not exist; what holds it is the program, whose default verb runs it.
  const std::wstring item = korvane_test::program_folder() + L"korvane_resource_probe.exe\\item";
  const auto opened = open_containing_folder(wide_to_utf8(item));
  EXPECT_TRUE(opened.has_value()) << opened.error();

  const auto missing = open_containing_folder(
      wide_to_utf8(korvane_test::program_folder() + L"missing\\item.txt"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().ends_with(" (os error 2)")) << missing.error();
}

}  // namespace
}  // namespace shellkit::platform
