/*
 * Builds the main window and its two page-facing handlers. setup_main_window resolves the launch
 * URL and describes a resizable window of 1280×840 that cannot shrink below 960×640, titled with
 * the product name. Navigation is checked against the same scheme list as the launch address.
 * New-window requests never open inside the application; they go to the system's default handler
 * once the opener's global URL scope admits them.
 */
#include "src/lib/main_window.hpp"

#include <cstdio>

#include "config/korvane_package_identity.hpp"
#include "config/launch_defaults.hpp"
#include "shellkit/modules/opener.hpp"
#include "shellkit/platform/open_default.hpp"
#include "src/lib/launch_url.hpp"

namespace korvane {

std::expected<void, std::string> setup_main_window(shellkit::Application& app) {
  auto launch_url = resolve_launch_url();
  if (!launch_url) return std::unexpected(launch_url.error());
  shellkit::WindowDescription main{
      .label = std::string(MAIN_WINDOW_LABEL),
      .url = std::move(*launch_url),
      .title = std::string(PRODUCT_NAME),
      .inner_size = {1280, 840},
      .min_inner_size = shellkit::LogicalSize{960, 640},
      .resizable = true,
      .on_navigation = allow_navigation,
      .on_new_window = [app](const url::Url& address) { open_new_window_externally(app, address); },
  };
  auto window = app.build_window(std::move(main));
  if (!window) return std::unexpected(window.error());
  return {};
}

bool allow_navigation(const url::Url& target) { return is_allowed_url(target.href()); }

void open_new_window_externally(const shellkit::Application& app, const url::Url& address) {
  const std::string text = address.href();
  auto scope = app.global_url_scope(shellkit::modules::OPENER.manifest_key);
  // A missing opener scope, or an address outside it, is dropped without any message.
  if (!scope || !shellkit::check_url_scope(**scope, text, std::nullopt)) return;
  if (auto opened = shellkit::platform::open_with_default_handler(text); !opened) {
    std::fprintf(stderr, "外部ブラウザを開けませんでした: %s\n", opened.error().c_str());
  }
}

}  // namespace korvane
