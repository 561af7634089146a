#include "shellkit/platform/linux/xdg_autostart.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "lib/utf/utf.hpp"
#include "shellkit/platform/linux/atomic_file.hpp"
#include "shellkit/platform/linux/desktop_entry.hpp"
#include "shellkit/platform/linux/os_error.hpp"

namespace shellkit::platform {

namespace {

constexpr std::string_view EXEC_KEY = "Exec";

// Relative values of the XDG variables are invalid and ignored.
std::optional<std::filesystem::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

std::filesystem::path home_dir() {
  if (auto home = absolute_env("HOME")) return *home;
  const passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr ? std::filesystem::path(entry->pw_dir) : std::filesystem::path("/");
}

}  // namespace

std::filesystem::path autostart_entry_path(std::string_view name) {
  const std::filesystem::path config =
      absolute_env("XDG_CONFIG_HOME").value_or(home_dir() / ".config");
  return config / "autostart" / (std::string(name) + ".desktop");
}

XdgAutostartStore::XdgAutostartStore(std::filesystem::path entry) : entry_(std::move(entry)) {}

std::optional<std::u32string> XdgAutostartStore::read() {
  text_ = read_file(entry_);
  const auto line = text_ ? find_entry_key(*text_, EXEC_KEY) : std::nullopt;
  if (!line) {
    text_.reset();
    return std::nullopt;
  }
  const std::string_view raw =
      std::string_view(*text_).substr(line->value_begin, line->line_end - line->value_begin);
  return utf::utf8_to_utf32(decode_entry_value(raw));
}

std::expected<void, std::string> XdgAutostartStore::write(std::u32string_view value) {
  const auto line = text_ ? find_entry_key(*text_, EXEC_KEY) : std::nullopt;
  if (!line) return std::unexpected(os_error_text(ENOENT));  // nothing read to replace
  struct stat status {};
  if (::stat(entry_.c_str(), &status) != 0) return std::unexpected(os_error_text(errno));
  std::string text = text_->substr(0, line->line_begin);
  text += EXEC_KEY;
  text += '=';
  text += encode_entry_value(utf::utf32_to_utf8(value));
  text += std::string_view(*text_).substr(line->line_end);
  auto replaced = replace_file(entry_, text, status.st_mode & 07777);
  if (replaced) text_ = std::move(text);
  return replaced;
}

}  // namespace shellkit::platform
