/*
 * Builds a shell context from the embedded asset table and checks what it holds: the parsed
 * package version, the window icon, the start page served by the asset provider, and the
 * configuration and identity values. SetUpTestSuite builds one ShellContext on the heap for the
 * whole suite, and TearDownTestSuite deletes it. If the build fails, the setup assertion fails and
 * the shared pointer stays null.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/build_shell_context.hpp"
#include "config/korvane_shell_config.hpp"
#include "config/korvane_window_icon.hpp"
#include "lib/semver/semver.hpp"
#include "src/assets/embedded_assets.hpp"

namespace {

// Maps an absent optional to "none" so that optional and plain entries fit the same text table.
std::string text_or_none(const std::optional<std::string>& value) { return value.value_or("none"); }

class BuiltShellContext : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto built = korvane::build_shell_context(korvane::embedded_asset_table());
    ASSERT_TRUE(built.has_value()) << built.error();
    // Moves the built context to the heap, where the static pointer shared by all tests owns it.
    context = new shellkit::ShellContext(std::move(*built));
  }
  static void TearDownTestSuite() { delete context; }
  static inline shellkit::ShellContext* context = nullptr;
};

TEST_F(BuiltShellContext, HoldsTheParsedVersionOfTheConfiguration) {
  const semver::Version& version = context->package_identity.version;
  EXPECT_EQ(version, (semver::Version{0, 1, 1, {}, {}}));
  // Printing the parsed version must give back the configuration's version string exactly.
  EXPECT_EQ(semver::to_string(version), context->config.version);
}

TEST_F(BuiltShellContext, HasNoApplicationIconAndReferencesTheWindowIconPixels) {
  EXPECT_FALSE(context->app_icon.has_value());
  ASSERT_TRUE(context->default_window_icon.has_value());
  const shellkit::WindowIcon& icon = *context->default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // Four bytes per pixel: 4 × 32 × 32 = 4096 bytes.
  ASSERT_EQ(icon.rgba.size(), 4u * icon.width * icon.height);
  // Pointer equality: the context's icon refers to the embedded pixel array rather than holding a
  // copy.
  EXPECT_EQ(icon.rgba.data(), korvane::WINDOW_ICON_RGBA.data());
  EXPECT_EQ(std::vector(icon.rgba.begin(), icon.rgba.begin() + 4),
            (std::vector<std::uint8_t>{7, 93, 255, 255}));
  for (std::size_t alpha = 3; alpha < icon.rgba.size(); alpha += 4) {
    ASSERT_EQ(icon.rgba[alpha], 255) << "pixel " << alpha / 4;
  }
}

TEST_F(BuiltShellContext, ServesTheStartPage) {
  std::ifstream file(KORVANE_PAGE_DIR "/index.html", std::ios::binary);
  const std::vector<std::uint8_t> page{std::istreambuf_iterator<char>(file), {}};
  // The read must not be empty, so a file that failed to open cannot pass by matching an empty
  // asset.
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(context->asset_provider->get("/index.html"), page);
}

TEST_F(BuiltShellContext, ConfigurationAndIdentityHoldTheirValues) {
  const shellkit::ShellConfig& config = context->config;
  const shellkit::PackageIdentity& identity = context->package_identity;
  const auto& bundle = config.bundle;
  struct Row {
    const char* entry;
    std::string actual;
    std::string expected;
  };
  // Each row turns its value into text so that one loop compares them all; std::to_string makes
  // booleans "0" or "1".
  const std::vector<Row> rows = {
      {"schema reference", text_or_none(config.schema_reference), "none"},
      {"product name", text_or_none(config.product_name), "Korvane"},
      {"main executable name", text_or_none(config.main_executable_name), "none"},
      {"application identifier", config.application_identifier, "com.korvane.desktop"},
      {"windows", std::to_string(config.application.windows.size()), "0"},
      {"content-security policy", text_or_none(config.application.security.content_security_policy),
       "none"},
      {"asset protocol", std::to_string(config.application.security.asset_protocol.enabled), "0"},
      {"pattern",
       std::to_string(config.application.security.pattern == shellkit::SecurityPattern::plain),
       "1"},
      {"freeze prototype", std::to_string(config.application.security.freeze_prototype), "0"},
      {"tray icon", std::to_string(config.application.tray_icon.has_value()), "0"},
      {"page-global interface injection",
       std::to_string(config.application.page_global_interface_injection), "1"},
      {"page directory", config.build.page_directory.value_or("none").string(), "../ui"},
      {"development server", text_or_none(config.build.development_server_address), "none"},
      {"bundle active", std::to_string(bundle.active), "1"},
      {"last bundle icon", bundle.icons.back().string(), "icons/icon.ico"},
      {"bundle icons", std::to_string(bundle.icons.size()), "5"},
      {"web view install silent", std::to_string(bundle.windows.webview_install.silent), "1"},
      {"macOS minimum", text_or_none(bundle.macos.minimum_system_version), "10.13"},
      {"disk image window",
       std::to_string(bundle.macos.disk_image.window_size.width) + "x" +
           std::to_string(bundle.macos.disk_image.window_size.height),
       "660x400"},
      {"disk image applications folder",
       std::to_string(bundle.macos.disk_image.applications_folder_position.x) + "," +
           std::to_string(bundle.macos.disk_image.applications_folder_position.y),
       "480,170"},
      {"iOS minimum", text_or_none(bundle.ios.minimum_system_version), "14.0"},
      {"Android minimum SDK", std::to_string(bundle.android.minimum_sdk_version), "24"},
      {"Android version code", std::to_string(bundle.android.version_code.has_value()), "0"},
      {"RPM release", bundle.linux_packages.rpm.release, "1"},
      {"component settings", std::to_string(config.component_settings.size()), "0"},
      {"display name", identity.display_name, "Korvane"},
      {"authors", std::string(identity.authors), "Quillfen"},
      {"description", std::string(identity.description), "Korvane desktop shell"},
      {"package name", std::string(identity.package_name), "korvane-desktop"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.actual, row.expected) << row.entry;
}

}  // namespace
