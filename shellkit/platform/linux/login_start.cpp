#include "shellkit/platform/login_start.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "shellkit/platform/linux/atomic_file.hpp"
#include "shellkit/platform/linux/desktop_entry.hpp"
#include "shellkit/platform/linux/os_error.hpp"
#include "shellkit/platform/linux/xdg_autostart.hpp"
#include "shellkit/platform/process.hpp"

namespace shellkit::platform {

namespace {

// The keys by which an entry that is there does not start: the desktop's own and GNOME's.
constexpr std::string_view HIDDEN = "Hidden";
constexpr std::string_view AUTOSTART_ENABLED = "X-GNOME-Autostart-enabled";
constexpr std::string_view NOT_STARTING[] = {HIDDEN, AUTOSTART_ENABLED};

// The entry's text; nothing when there is none. An entry that cannot be read is an error.
std::expected<std::optional<std::string>, std::string> existing_entry(
    const std::filesystem::path& entry) {
  if (auto text = read_file(entry)) return text;
  if (errno == ENOENT) return std::nullopt;
  return std::unexpected(os_error_text(errno));
}

}  // namespace

std::expected<void, std::string> enable_login_start(std::string_view name) {
  const auto executable = current_executable();
  if (!executable) return std::unexpected(executable.error());
  const std::filesystem::path entry = autostart_entry_path(name);
  const auto existing = existing_entry(entry);
  if (!existing) return std::unexpected(existing.error());
  std::error_code error;
  std::filesystem::create_directories(entry.parent_path(), error);
  if (error) return std::unexpected(os_error_text(error.value()));
  // The path is quoted from the first write on: unquoted, a path with a space or a character
  // that Exec reserves would not start at the next login.
  const std::string exec = exec_argument(executable->string());
  const EntryValue program[] = {{"Exec", exec}};
  // An application entry of the user's keeps everything but its command line and what would
  // stop it; anything else (no entry, no key file, no application) gives way to a new one.
  if (*existing && entry_value(**existing, "Type") == "Application") {
    return replace_file(entry, *edited_entry(**existing, program, NOT_STARTING), 0644);
  }
  const EntryValue values[] = {{"Type", "Application"},
                               {"Version", "1.0"},
                               {"Name", name},
                               {"Exec", exec},
                               {"Terminal", "false"},
                               {"StartupNotify", "false"},
                               {AUTOSTART_ENABLED, "true"}};
  return replace_file(entry, *edited_entry("", values), 0644);
}

std::expected<void, std::string> disable_login_start(std::string_view name) {
  std::error_code error;
  std::filesystem::remove(autostart_entry_path(name), error);
  if (error) return std::unexpected(os_error_text(error.value()));
  return {};
}

std::expected<bool, std::string> login_start_enabled(std::string_view name) {
  const auto existing = existing_entry(autostart_entry_path(name));
  if (!existing) return std::unexpected(existing.error());
  if (!*existing) return false;
  return entry_flag(**existing, HIDDEN) != true && entry_flag(**existing, AUTOSTART_ENABLED) != false;
}

std::unique_ptr<RunValueStore> login_start_run_value(std::string_view name) {
  return std::make_unique<XdgAutostartStore>(autostart_entry_path(name));
}

}  // namespace shellkit::platform
