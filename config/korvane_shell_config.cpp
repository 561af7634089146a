/*
 * Returns the compiled-in shell configuration as one aggregate, built anew on each call. The
 * product name and version text come from the same constants package_identity uses, so the two
 * records agree. build_shell_context takes this record as its first step and moves it into the
 * context unchanged.
 */
#include "config/korvane_shell_config.hpp"

#include "config/korvane_package_identity.hpp"

namespace korvane {

// Every entry is written out, so that what is left empty is visible here too.
shellkit::ShellConfig shell_config() {
  // Designated initializers must name members in their declaration order, so a field added to or
  // moved in shellkit::ShellConfig must be placed at the matching position here. The version stays
  // text here; only package_identity parses it, so an unparsable version fails build_shell_context
  // there, not here. The capabilities list is empty, and the access authority build_shell_context
  // makes is built from the catalogue and build_access_policy, not from this list.
  return shellkit::ShellConfig{
      .schema_reference = std::nullopt,
      .product_name = std::string(PRODUCT_NAME),
      .main_executable_name = std::nullopt,
      .version = std::string(VERSION_TEXT),
      .application_identifier = KORVANE_APP_ID,
      .application =
          {
              .windows = {},
              .security =
                  {
                      .content_security_policy = std::nullopt,
                      .development_content_security_policy = std::nullopt,
                      .switch_off_csp_rewriting = false,
                      .extra_response_headers = std::nullopt,
                      .capabilities = {},
                      .asset_protocol = {.enabled = false, .scope = {}},
                      .pattern = shellkit::SecurityPattern::plain,
                      .freeze_prototype = false,
                  },
              .tray_icon = std::nullopt,
              .macos_private_interfaces = false,
              .page_global_interface_injection = true,
              .gtk_application_id = false,
          },
      .build =
          {
              .page_directory = "../ui",
              .development_server_address = std::nullopt,
          },
      .bundle =
          {
              .active = true,
              .icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                        "icons/icon.icns", "icons/icon.ico"},
              .windows =
                  {
                      .webview_install = {.mode =
                                              shellkit::WebviewInstallMode::download_bootstrapper,
                                          .silent = true},
                      .allow_installing_over_newer_version = true,
                  },
              .macos =
                  {
                      .minimum_system_version = "10.13",
                      .hardened_runtime = true,
                      .disk_image =
                          {
                              .window_size = {.width = 660, .height = 400},
                              .application_position = {.x = 180, .y = 170},
                              .applications_folder_position = {.x = 480, .y = 170},
                          },
                      .files = {},
                  },
              .ios = {.minimum_system_version = "14.0"},
              .android =
                  {
                      .minimum_sdk_version = 24,
                      .version_code = std::nullopt,
                      .auto_increment_version_code = false,
                  },
              .linux_packages =
                  {
                      .appimage = {},
                      .debian = {},
                      .rpm = {.contents = {}, .release = "1", .epoch = 0},
                  },
          },
      .component_settings = {},
  };
}

}  // namespace korvane
