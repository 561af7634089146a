/*
 * Finds the user's XDG autostart entry for a name, then reads and rewrites its Exec value. read()
 * keeps the file's text, and write() edits that kept text and replaces the file with it, so
 * write() is refused until a read() has found an Exec value; quote() turns a path into one Exec
 * argument.
 */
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

// HOME when absolute, else this user's home from the password database, else the root folder.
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
  const auto value = text_ ? entry_value(*text_, EXEC_KEY) : std::nullopt;
  if (!value) {
    // A file without an Exec value counts as unread, so a later write() is refused.
    text_.reset();
    return std::nullopt;
  }
  return utf::utf8_to_utf32(*value);
}

std::expected<void, std::string> XdgAutostartStore::write(std::u32string_view value) {
  if (!text_) return std::unexpected(os_error_text(ENOENT));  // nothing read to replace
  struct stat status {};
  // The current mode is read first so that the replacement keeps the same permission bits.
  if (::stat(entry_.c_str(), &status) != 0) return std::unexpected(os_error_text(errno));
  const std::string exec = utf::utf32_to_utf8(value);
  const EntryValue values[] = {{EXEC_KEY, exec}};
  // read() found the text valid: only a value the entry cannot hold is refused.
  auto text = edited_entry(*text_, values);
  if (!text) return std::unexpected(os_error_text(EINVAL));
  auto replaced = replace_file(entry_, *text, status.st_mode & 07777);
  // The kept text follows the file only once the replacement has succeeded.
  if (replaced) text_ = *std::move(text);
  return replaced;
}

std::u32string XdgAutostartStore::quote(std::u32string_view path) const {
  return utf::utf8_to_utf32(exec_argument(utf::utf32_to_utf8(path)));
}

}  // namespace shellkit::platform
