#include "shellkit/kit/runtime.hpp"

#include <glib/gstdio.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "shellkit/kit/bridge.hpp"
#include "shellkit/kit/own_origin.hpp"
#include "shellkit/kit/web_view_window.hpp"

namespace shellkit {

namespace detail {

Runtime::Runtime(Builder builder, ShellContext shell_context)
    : context(std::move(shell_context)),
      components(std::move(builder.components_)),
      page_command_handler(std::move(builder.page_command_handler_)),
      setup(std::move(builder.setup_)) {}

Runtime::~Runtime() {
  if (network_session) g_object_unref(network_session);
  if (web_context) g_object_unref(web_context);
  if (loop) g_main_loop_unref(loop);
}

WebViewWindow* Runtime::find(std::string_view label) {
  auto it = windows.find(label);
  return it == windows.end() ? nullptr : it->second.get();
}

WebViewWindow* Runtime::find(const WebKitWebView* web_view) {
  for (auto& [label, window] : windows) {
    if (window->web_view == web_view) return window.get();
  }
  return nullptr;
}

void Runtime::window_closed(const WebViewWindow* window) {
  windows.erase(window->label);
  quit_when_no_window();
}

void Runtime::quit_when_no_window() {
  if (windows.empty() && loop) g_main_loop_quit(loop);
}

}  // namespace detail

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

// The web context with the kit's two schemes, and the network session that keeps the web
// view's data in the per-user folders of the application. The web process sandbox of WebKit
// stays on: nothing here relaxes it.
std::expected<void, std::string> start_web_engine(detail::Runtime& runtime) {
  const std::string& identifier = runtime.context.config.application_identifier;
  auto data = user_folder(g_get_user_data_dir(), identifier);
  if (!data) return std::unexpected(data.error());
  auto cache = user_folder(g_get_user_cache_dir(), identifier);
  if (!cache) return std::unexpected(cache.error());

  runtime.web_context = webkit_web_context_new();
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(runtime.web_context);
  for (const char* scheme : {detail::OWN_SCHEME, detail::BRIDGE_SCHEME}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
  detail::register_own_origin(runtime);
  detail::register_bridge(runtime);
  runtime.network_session = webkit_network_session_new(data->c_str(), cache->c_str());
  return {};
}

gboolean run_setup(gpointer data) {
  auto& runtime = *static_cast<detail::Runtime*>(data);
  if (runtime.setup) {
    Application app = runtime.application();
    if (auto done = runtime.setup(app); !done) {
      std::fprintf(stderr, "%s\n", done.error().c_str());
      std::fflush(stderr);
      std::_Exit(101);
    }
  }
  runtime.quit_when_no_window();
  return G_SOURCE_REMOVE;
}

// The desktop knows the program by the application identifier, which names its desktop entry:
// GDK takes it as the X11 window class and the Wayland application id. GLib keeps the first
// application name a process sets.
void name_program(const ShellConfig& config) {
  g_set_prgname(config.application_identifier.c_str());
  static std::once_flag named;
  if (config.product_name) {
    std::call_once(named, [&] { g_set_application_name(config.product_name->c_str()); });
  }
}

// Handlers and components may hold application handles, which keep the runtime alive;
// dropping them lets the runtime end with the kit's run, on every path out of it.
void release(detail::Runtime& runtime) {
  runtime.windows.clear();
  runtime.components.clear();
  runtime.page_command_handler = nullptr;
  runtime.setup = nullptr;
}

}  // namespace

Application::Application(std::shared_ptr<detail::Runtime> runtime) : runtime_(std::move(runtime)) {}

const ShellContext& Application::context() const { return runtime_->context; }

std::optional<Window> Application::window(std::string_view label) const {
  if (!runtime_->find(label)) return std::nullopt;
  return runtime_->window_handle(std::string(label));
}

std::expected<Window, std::string> Application::build_window(WindowDescription description) const {
  if (runtime_->find(description.label)) {
    return std::unexpected("a window labelled " + description.label + " already exists");
  }
  std::string label = description.label;
  detail::build_web_view_window(*runtime_, std::move(description));
  return runtime_->window_handle(std::move(label));
}

std::expected<const UrlScope*, std::string> Application::global_url_scope(
    std::string_view module) const {
  std::lock_guard lock(runtime_->access_lock);
  return runtime_->context.access_authority.global_url_scope(module);
}

Window::Window(std::shared_ptr<detail::Runtime> runtime, std::string label)
    : runtime_(std::move(runtime)), label_(std::move(label)) {}

namespace {

// Runs `operation` on the window's GTK window, or fails when the window has closed.
std::expected<void, std::string> on_open_window(detail::Runtime& runtime, const std::string& label,
                                                void (*operation)(GtkWindow*)) {
  detail::WebViewWindow* window = runtime.find(label);
  if (!window) return std::unexpected("the window " + label + " is closed");
  operation(window->window);
  return {};
}

}  // namespace

std::expected<void, std::string> Window::unminimise() const {
  return on_open_window(*runtime_, label_, gtk_window_unminimize);
}

std::expected<void, std::string> Window::show() const {
  return on_open_window(*runtime_, label_,
                        [](GtkWindow* w) { gtk_widget_set_visible(GTK_WIDGET(w), TRUE); });
}

std::expected<void, std::string> Window::focus() const {
  return on_open_window(*runtime_, label_, gtk_window_present);
}

Builder& Builder::component(std::unique_ptr<Component> component) {
  components_.push_back(std::move(component));
  return *this;
}

Builder& Builder::page_command_handler(PageCommandHandler handler) {
  page_command_handler_ = std::move(handler);
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

std::expected<void, std::string> run(Builder builder, ShellContext context) {
  name_program(context.config);
  if (!gtk_init_check()) return std::unexpected(std::string("cannot open a display for GTK"));

  auto runtime = std::make_shared<detail::Runtime>(std::move(builder), std::move(context));
  if (auto started = start_web_engine(*runtime); !started) return started;

  Application app = runtime->application();
  runtime->context.asset_provider->notify_start(app);
  for (auto& component : runtime->components) {
    if (auto done = component->initialise(app); !done) {
      release(*runtime);
      return done;
    }
  }

  runtime->loop = g_main_loop_new(nullptr, FALSE);
  g_idle_add_full(G_PRIORITY_DEFAULT, run_setup, runtime.get(), nullptr);
  g_main_loop_run(runtime->loop);

  release(*runtime);
  return {};
}

}  // namespace shellkit
