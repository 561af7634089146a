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
  const std::string text =
      "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + encode_entry_value(name) +
      "\nExec=" + encode_entry_value(executable->string() + " ") +
      "\nTerminal=false\nStartupNotify=false\nX-GNOME-Autostart-enabled=true\n";
  return replace_file(entry, text, 0644);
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
