/*
 * Loads the entry with GLib's key file parser and takes the Exec string of the Desktop Entry
 * group. It expands the field codes by hand, then splits the result with GLib's shell quoting
 * rules, freeing each GLib allocation before it returns.
 */
#include "tests/support/exec_argv.hpp"

#include <glib.h>

namespace korvane_test {

std::optional<std::vector<std::string>> exec_argv(std::string_view entry) {
  GKeyFile* file = g_key_file_new();
  gchar* exec =
      g_key_file_load_from_data(file, entry.data(), entry.size(), G_KEY_FILE_NONE, nullptr)
          ? g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr)
          : nullptr;
  // g_key_file_get_string hands back its own allocated copy, so the key file can be released
  // before the string is scanned.
  g_key_file_unref(file);
  if (exec == nullptr) return std::nullopt;
  std::string expanded;
  bool field_codes_valid = true;
  for (const char* p = exec; *p != '\0'; ++p) {
    if (*p != '%') {
      expanded += *p;
    } else if (*++p == '%') {
      expanded += '%';
    } else if (*p == 'f' || *p == 'F' || *p == 'u' || *p == 'U') {
      // nothing to open: the field code stands for nothing
    } else {
      field_codes_valid = false;
      break;
    }
  }
  g_free(exec);
  gchar** argv = nullptr;
  if (!field_codes_valid || !g_shell_parse_argv(expanded.c_str(), nullptr, &argv, nullptr)) {
    return std::nullopt;
  }
  std::vector<std::string> arguments(argv, argv + g_strv_length(argv));
  g_strfreev(argv);
  return arguments;
}

}  // namespace korvane_test
