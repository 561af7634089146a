#include "shellkit/platform/login_start.hpp"

#include <filesystem>
#include <system_error>

#include "shellkit/platform/linux/atomic_file.hpp"
#include "shellkit/platform/linux/desktop_entry.hpp"
#include "shellkit/platform/linux/os_error.hpp"
#include "shellkit/platform/linux/xdg_autostart.hpp"
#include "shellkit/platform/process.hpp"

namespace shellkit::platform {

std::expected<void, std::string> enable_login_start(std::string_view name) {
  const auto executable = current_executable();
  if (!executable) return std::unexpected(executable.error());
  const std::filesystem::path entry = autostart_entry_path(name);
  std::error_code error;
  std::filesystem::create_directories(entry.parent_path(), error);
  if (error) return std::unexpected(os_error_text(error.value()));
  // The path is quoted from the first write on: unquoted, a path with a space or a character
  // that Exec reserves would not start at the next login.
  const std::string exec = exec_argument(executable->string());
  const EntryValue values[] = {{"Type", "Application"},
                               {"Version", "1.0"},
                               {"Name", name},
                               {"Exec", exec},
                               {"Terminal", "false"},
                               {"StartupNotify", "false"},
                               {"X-GNOME-Autostart-enabled", "true"}};
  return replace_file(entry, *with_entry_values("", values), 0644);
}

std::expected<void, std::string> disable_login_start(std::string_view name) {
  std::error_code error;
  std::filesystem::remove(autostart_entry_path(name), error);
  if (error) return std::unexpected(os_error_text(error.value()));
  return {};
}

std::expected<bool, std::string> login_start_enabled(std::string_view name) {
  std::error_code error;
  const bool exists = std::filesystem::exists(autostart_entry_path(name), error);
  if (error) return std::unexpected(os_error_text(error.value()));
  return exists;
}

std::unique_ptr<RunValueStore> login_start_run_value(std::string_view name) {
  return std::make_unique<XdgAutostartStore>(autostart_entry_path(name));
}

}  // namespace shellkit::platform
