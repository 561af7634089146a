#include "shellkit/autostart/autostart.hpp"

#include <filesystem>
#include <system_error>

#include "shellkit/context/shell_context.hpp"
#include "shellkit/kit/application.hpp"
#include "shellkit/platform/linux/atomic_file.hpp"
#include "shellkit/platform/linux/desktop_entry.hpp"
#include "shellkit/platform/linux/os_error.hpp"
#include "shellkit/platform/process.hpp"
#include "shellkit/platform/linux/xdg_autostart.hpp"

namespace shellkit {

namespace {

std::expected<void, std::string> enable(const std::string& name) {
  const auto executable = platform::current_executable();
  if (!executable) return std::unexpected(executable.error());
  const std::filesystem::path entry = platform::autostart_entry_path(name);
  std::error_code error;
  std::filesystem::create_directories(entry.parent_path(), error);
  if (error) return std::unexpected(platform::os_error_text(error.value()));
  const std::string text =
      "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + platform::encode_entry_value(name) +
      "\nExec=" + platform::encode_entry_value(executable->string() + " ") +
      "\nTerminal=false\nStartupNotify=false\nX-GNOME-Autostart-enabled=true\n";
  return platform::replace_file(entry, text, 0644);
}

std::expected<void, std::string> disable(const std::string& name) {
  std::error_code error;
  std::filesystem::remove(platform::autostart_entry_path(name), error);
  if (error) return std::unexpected(platform::os_error_text(error.value()));
  return {};
}

std::expected<bool, std::string> is_enabled(const std::string& name) {
  std::error_code error;
  const bool exists = std::filesystem::exists(platform::autostart_entry_path(name), error);
  if (error) return std::unexpected(platform::os_error_text(error.value()));
  return exists;
}

template <typename T>
void answer(const Call& call, const std::expected<T, std::string>& result) {
  if (!result) {
    call.reply.reject(result.error());
  } else if constexpr (std::is_void_v<T>) {
    call.reply.resolve(nullptr);
  } else {
    call.reply.resolve(*result);
  }
}

}  // namespace

std::expected<void, std::string> AutostartComponent::initialise(Application& app) {
  name_ = app.context().package_identity.display_name;
  return {};
}

bool AutostartComponent::handle(const Call& call) {
  if (call.command == "enable") {
    answer(call, enable(name_));
  } else if (call.command == "disable") {
    answer(call, disable(name_));
  } else if (call.command == "is_enabled") {
    answer(call, is_enabled(name_));
  } else {
    return false;
  }
  return true;
}

}  // namespace shellkit
