/*
 * Opens an address, or the folder that holds a path, with the desktop's default handler through
 * GIO; a failure returns GIO's own message.
 */
#include "shellkit/platform/open_default.hpp"

#include <gio/gio.h>

namespace shellkit::platform {

std::expected<void, std::string> open_with_default_handler(std::string_view target) {
  std::string uri(target);
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    // The text is copied out before the error that owns it is freed.
    std::string message = error->message;
    g_error_free(error);
    return std::unexpected(message);
  }
  return {};
}

std::expected<void, std::string> open_containing_folder(std::string_view path) {
  GFile* file = g_file_new_for_path(std::string(path).c_str());
  GFile* parent = g_file_get_parent(file);
  // A path with no parent, such as the root, opens itself instead.
  gchar* uri = g_file_get_uri(parent ? parent : file);
  const std::string address = uri;
  g_free(uri);
  if (parent) g_object_unref(parent);
  g_object_unref(file);
  return open_with_default_handler(address);
}

}  // namespace shellkit::platform
