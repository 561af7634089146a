#include "shellkit/gtk/gtk_gui.hpp"

#include <dlfcn.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shellkit/gtk/call_gate.hpp"
#include "shellkit/gtk/scheme_handlers.hpp"
#include "shellkit/gtk/web_view_window.hpp"

namespace shellkit::detail {

namespace {

// The per-user folder `base`/`identifier`, created when missing.
std::expected<std::string, std::string> user_folder(const char* base,
                                                    const std::string& identifier) {
  gchar* path = g_build_filename(base, identifier.c_str(), nullptr);
  std::string folder = path;
  g_free(path);
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    return std::unexpected("cannot create the folder " + folder + ": " + std::strerror(errno));
  }
  return folder;
}

// WebKit places the sockets of its sandbox's message-bus proxy in the user's runtime folder, as
// "<folder>/webkitgtk/bus-proxy-XXXXXX", and aborts the process when it cannot: a folder path
// too long for a socket address, or a folder it cannot write in. Such a folder is the user's
// session's (its display's sockets live there too), so the start stops with the reason.
std::expected<void, std::string> check_runtime_folder() {
  const std::string folder = g_get_user_runtime_dir();
  constexpr std::size_t PROXY_SOCKET = sizeof("/webkitgtk/bus-proxy-XXXXXX") - 1;
  if (folder.size() + PROXY_SOCKET >= sizeof(sockaddr_un::sun_path)) {
    return std::unexpected("the runtime folder " + folder + " is too long for the web view's " +
                           "socket paths (at most " +
                           std::to_string(sizeof(sockaddr_un::sun_path) - 1 - PROXY_SOCKET) +
                           " bytes)");
  }
  struct stat status {};
  if (::stat(folder.c_str(), &status) == 0 &&
      (!S_ISDIR(status.st_mode) || ::access(folder.c_str(), W_OK | X_OK) != 0)) {
    return std::unexpected("the web view cannot make its sockets in the runtime folder " + folder);
  }
  return {};
}

// The folder of the call gate, the web process extension beside this shared object.
std::expected<std::string, std::string> call_gate_folder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&call_gate_folder), &info) == 0 || !info.dli_fname) {
    return std::unexpected(std::string("cannot find the folder of the GUI layer"));
  }
  gchar* layer = g_path_get_dirname(info.dli_fname);
  gchar* path = g_build_filename(layer, CALL_GATE_FOLDER, nullptr);
  std::string folder = path;
  g_free(path);
  g_free(layer);
  if (!g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) {
    return std::unexpected("the web process extension's folder " + folder + " is missing");
  }
  return folder;
}

}  // namespace

GtkGui::~GtkGui() {
  windows_.clear();
  if (network_session_) g_object_unref(network_session_);
  if (web_context_) g_object_unref(web_context_);
}

// The web process sandbox of WebKit stays on: nothing here relaxes it.
std::expected<void, std::string> GtkGui::start_web_engine() {
  if (auto checked = check_runtime_folder(); !checked) return checked;
  const std::string& identifier = host_.application_identifier();
  auto data = user_folder(g_get_user_data_dir(), identifier);
  if (!data) return std::unexpected(data.error());
  auto cache = user_folder(g_get_user_cache_dir(), identifier);
  if (!cache) return std::unexpected(cache.error());

  auto gate = call_gate_folder();
  if (!gate) return std::unexpected(gate.error());

  web_context_ = webkit_web_context_new();
  webkit_web_context_set_web_process_extensions_directory(web_context_, gate->c_str());
  webkit_web_context_set_web_process_extensions_initialization_user_data(
      web_context_, g_variant_new_string(std::string(host_.call_mark()).c_str()));
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
  for (const char* scheme : {OWN_SCHEME, BRIDGE_SCHEME}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
  register_scheme_handlers(*this);
  network_session_ = webkit_network_session_new(data->c_str(), cache->c_str());
  return {};
}

void GtkGui::open_window(const GuiWindow& description) {
  auto owned = std::make_unique<WebViewWindow>(
      WebViewWindow{this, description.label, nullptr, nullptr, nullptr});
  WebViewWindow& window = *owned;
  windows_.emplace(description.label, std::move(owned));
  build_web_view_window(window, description);
}

const WebViewWindow* GtkGui::find(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

const WebViewWindow* GtkGui::find(const WebKitWebView* web_view) const {
  for (const auto& [label, window] : windows_) {
    if (window->web_view == web_view) return window.get();
  }
  return nullptr;
}

void GtkGui::window_destroyed(const WebViewWindow* window) {
  const std::string label = window->label;
  windows_.erase(label);
  host_.window_closed(label);
}

GtkWindow* GtkGui::gtk_window(std::string_view label) const {
  const WebViewWindow* window = find(label);
  return window ? window->window : nullptr;
}

void GtkGui::unminimise(std::string_view label) {
  if (GtkWindow* window = gtk_window(label)) gtk_window_unminimize(window);
}

void GtkGui::show(std::string_view label) {
  if (GtkWindow* window = gtk_window(label)) gtk_widget_set_visible(GTK_WIDGET(window), TRUE);
}

// The token goes to the window's surface before it is presented: under X11 as the startup
// notification id (with the user time it carries), under Wayland as the XDG activation token.
void GtkGui::present(std::string_view label, std::string_view activation_token) {
  GtkWindow* window = gtk_window(label);
  if (!window) return;
  if (!activation_token.empty()) {
    gtk_window_set_startup_id(window, std::string(activation_token).c_str());
  }
  gtk_window_present(window);
}

}  // namespace shellkit::detail

extern "C" __attribute__((visibility("default"))) shellkit::detail::Gui* shellkit_gui_start(
    shellkit::detail::GuiHost& host, std::string& error) {
  if (!gtk_init_check()) {
    error = "cannot open a display for GTK";
    return nullptr;
  }
  auto gui = std::make_unique<shellkit::detail::GtkGui>(host);
  if (auto started = gui->start_web_engine(); !started) {
    error = started.error();
    return nullptr;
  }
  return gui.release();
}

static_assert(std::is_same_v<decltype(&shellkit_gui_start), shellkit::detail::GuiStart>);
