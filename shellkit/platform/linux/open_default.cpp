#include "shellkit/platform/open_default.hpp"

#include <gio/gio.h>

namespace shellkit::platform {

std::expected<void, std::string> open_with_default_handler(std::string_view target) {
  std::string uri(target);
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::string message = error->message;
    g_error_free(error);
    return std::unexpected(message);
  }
  return {};
}

}  // namespace shellkit::platform
