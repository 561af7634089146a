#include "shellkit/platform/linux/desktop_entry.hpp"

#include <glib.h>

#include <memory>

namespace shellkit::platform {

namespace {

constexpr char GROUP[] = "Desktop Entry";

using KeyFile = std::unique_ptr<GKeyFile, decltype(&g_key_file_unref)>;

// Comments and translations are kept, so that writing the file back loses nothing.
// A desktop entry is UTF-8 throughout: GLib checks only the values, and a key whose name is no
// valid UTF-8 would not read back from the text it writes.
std::optional<KeyFile> load(std::string_view text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
  KeyFile file(g_key_file_new(), g_key_file_unref);
  if (!g_key_file_load_from_data(
          file.get(), text.data(), text.size(),
          static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
          nullptr)) {
    return std::nullopt;
  }
  return file;
}

}  // namespace

std::optional<std::string> entry_value(std::string_view text, std::string_view key) {
  const auto file = load(text);
  if (!file) return std::nullopt;
  gchar* value = g_key_file_get_string(file->get(), GROUP, std::string(key).c_str(), nullptr);
  if (value == nullptr) return std::nullopt;
  std::string result(value);
  g_free(value);
  return result;
}

std::optional<std::string> with_entry_values(std::string_view text,
                                             std::span<const EntryValue> values) {
  auto file = load(text);
  if (!file) return std::nullopt;
  for (const auto& [key, value] : values) {
    if (value.starts_with('\f') || value.starts_with('\v')) return std::nullopt;
  }
  for (const auto& [key, value] : values) {
    g_key_file_set_string(file->get(), GROUP, std::string(key).c_str(), std::string(value).c_str());
  }
  gsize length = 0;
  gchar* data = g_key_file_to_data(file->get(), &length, nullptr);
  std::string result(data, length);
  g_free(data);
  return result;
}

std::string exec_argument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace shellkit::platform
