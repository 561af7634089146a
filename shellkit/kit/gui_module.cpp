#include "shellkit/kit/gui_module.hpp"

#include <dlfcn.h>

namespace shellkit::detail {

namespace {

constexpr char GUI_MODULE[] = "libshellkit_gui.so";

}  // namespace

std::expected<std::unique_ptr<Gui>, std::string> start_gui(GuiHost& host) {
  // The program's run path names the layer's folder. The layer's own dependencies (GTK,
  // WebKitGTK) load with it, and only now.
  void* module = ::dlopen(GUI_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return std::unexpected(std::string(::dlerror()));
  auto start = reinterpret_cast<GuiStart>(::dlsym(module, GUI_START_SYMBOL));
  if (start == nullptr) return std::unexpected(std::string(::dlerror()));
  std::string error;
  std::unique_ptr<Gui> gui(start(host, error));
  if (!gui) return std::unexpected(std::move(error));
  return gui;
}

}  // namespace shellkit::detail
