/*
 * Holds the kit's state while it runs and drives one run from start to end. `run` builds a shared
 * `Runtime` from the builder and context, notifies the asset provider, initialises the components,
 * loads the GUI layer, then runs a GLib main loop whose first idle pass calls the setup hook.
 * `Application` and `Window` are handles that share the runtime through `shared_ptr`. The
 * `windows` map, keyed by label, is what every handle checks to tell whether a window is open, and
 * emptying it ends the loop. `release` empties the runtime's fields on every way out of `run`, so
 * handles kept afterwards fail instead of reaching a dropped GUI.
 */
#include "shellkit/kit/runtime.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>

#include "shellkit/kit/bridge_script.hpp"
#include "shellkit/kit/gui_module.hpp"

namespace shellkit {

namespace detail {

namespace {

// 128 bits of the system's random source, in hexadecimal.
std::string random_mark() {
  std::random_device source;
  std::string mark;
  // Four draws, each printed as eight zero-padded hex digits, so the mark is always 32 characters;
  // `digits` holds nine bytes to leave room for the terminator that `snprintf` writes.
  for (int word = 0; word < 4; ++word) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(source()));
    mark += digits;
  }
  return mark;
}

}  // namespace

// Members initialise in declaration order, and `call_mark_` is declared before `bridge_script_`,
// so the mark already exists when `bridge_script` reads it.
Runtime::Runtime(Builder builder, ShellContext shell_context)
    : context(std::move(shell_context)),
      components(std::move(builder.components_)),
      page_command_handler(std::move(builder.page_command_handler_)),
      setup(std::move(builder.setup_)),
      call_mark_(random_mark()),
      bridge_script_(bridge_script(call_mark_)) {}

// `loop` stays null when `run` returns before creating it, for example after a component fails to
// initialise.
Runtime::~Runtime() {
  if (loop) g_main_loop_unref(loop);
}

// Before `run` creates the loop this does nothing, so windows closing earlier cannot end a loop
// that does not exist yet.
void Runtime::quit_when_no_window() {
  if (windows.empty() && loop) g_main_loop_quit(loop);
}

const std::string& Runtime::application_identifier() const {
  return context.config.application_identifier;
}

// The kit's bridge first, then the context's page scripts, then the components' scripts.
std::vector<std::string_view> Runtime::page_scripts() const {
  // The first view points into the runtime's own string and is valid only while the runtime lives.
  std::vector<std::string_view> scripts{bridge_script_};
  if (context.page_scripts) {
    scripts.insert(scripts.end(), context.page_scripts->begin(), context.page_scripts->end());
  }
  for (const auto& component : components) {
    for (std::string_view script : component->page_scripts()) scripts.push_back(script);
  }
  return scripts;
}

// A target that our parser cannot read is cancelled, since the engine may read a text that
// our parser refuses.
bool Runtime::allow_navigation(std::string_view label, std::string_view target) {
  auto window = windows.find(label);
  auto parsed = url::parse(target);
  return window != windows.end() && parsed &&
         (!window->second.on_navigation || window->second.on_navigation(*parsed));
}

void Runtime::new_window_requested(std::string_view label, std::string_view address) {
  auto window = windows.find(label);
  // A request is dropped without a word when the window is unknown, has no handler, or its address
  // does not parse.
  if (window == windows.end() || !window->second.on_new_window) return;
  if (auto parsed = url::parse(address)) window->second.on_new_window(*parsed);
}

void Runtime::window_closed(std::string_view label) {
  // Closing an unknown label erases nothing but still checks whether the loop should end.
  if (auto window = windows.find(label); window != windows.end()) windows.erase(window);
  quit_when_no_window();
}

}  // namespace detail

namespace {

// Registered by `run` as an idle source, so it runs once the loop has started, and returning
// `G_SOURCE_REMOVE` makes it run only once. A failing setup prints its error and leaves with
// status 101 through `_Exit`, which skips destructors and exit handlers.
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
  // If setup opened no window, the loop ends at once.
  runtime.quit_when_no_window();
  return G_SOURCE_REMOVE;
}

// The desktop knows the program by the application identifier, which names its desktop entry:
// GDK takes it as the X11 window class and the Wayland application id. GLib keeps the first
// application name a process sets.
void name_program(const ShellConfig& config) {
  g_set_prgname(config.application_identifier.c_str());
  // The flag is static, so only the first run in the process that has a product name sets the
  // application name; a run without one leaves the flag unused.
  static std::once_flag named;
  if (config.product_name) {
    std::call_once(named, [&] { g_set_application_name(config.product_name->c_str()); });
  }
}

// Handlers and components may hold application handles, which keep the runtime alive;
// dropping them lets the runtime end with the kit's run, on every path out of it.
void release(detail::Runtime& runtime) {
  // The fields are emptied rather than the runtime destroyed, because `run` and any outside
  // handles still share it; afterwards window operations find no open window and `build_window`
  // finds no GUI.
  runtime.windows.clear();
  runtime.gui.reset();
  runtime.components.clear();
  runtime.page_command_handler = nullptr;
  runtime.setup = nullptr;
}

}  // namespace

Application::Application(std::shared_ptr<detail::Runtime> runtime) : runtime_(std::move(runtime)) {}

const ShellContext& Application::context() const { return runtime_->context; }

// The handle is made only for a label that is open now, though it stays usable after that window
// closes.
std::optional<Window> Application::window(std::string_view label) const {
  if (!runtime_->windows.contains(label)) return std::nullopt;
  return runtime_->window_handle(std::string(label));
}

std::expected<Window, std::string> Application::build_window(WindowDescription description) const {
  // This fails while components initialise, since `run` starts the GUI only after all of them have
  // succeeded.
  if (!runtime_->gui) return std::unexpected(std::string("the kit has not started its windows"));
  if (runtime_->windows.contains(description.label)) {
    return std::unexpected("a window labelled " + description.label + " already exists");
  }
  // The entry is added before the layer opens the window, so `allow_navigation`, which cancels any
  // navigation of a label it does not know, finds it. The icon pointer points into the runtime's
  // context and is null when there is no default icon.
  runtime_->windows.emplace(description.label,
                            detail::WindowHandlers{std::move(description.on_navigation),
                                                   std::move(description.on_new_window)});
  runtime_->gui->open_window({description.label, description.url.href(), description.title,
                              description.inner_size, description.min_inner_size,
                              description.resizable,
                              runtime_->context.default_window_icon
                                  ? &*runtime_->context.default_window_icon
                                  : nullptr});
  return runtime_->window_handle(std::move(description.label));
}

std::expected<const UrlScope*, std::string> Application::global_url_scope(
    std::string_view module) const {
  // The lock covers only the lookup, which may fill the authority's scope cache.
  std::lock_guard lock(runtime_->access_lock);
  return runtime_->context.access_authority.global_url_scope(module);
}

void Application::set_activation_token(std::string token) const {
  // Kept for later `focus` calls, which pass it on to the layer.
  runtime_->activation_token = std::move(token);
}

Window::Window(std::shared_ptr<detail::Runtime> runtime, std::string label)
    : runtime_(std::move(runtime)), label_(std::move(label)) {}

namespace {

// Runs `operation` on the open window, or fails when it has closed.
template <typename Operation>
std::expected<void, std::string> on_open_window(detail::Runtime& runtime, const std::string& label,
                                                Operation operation) {
  // This check also guards the dereference of `gui`: after `release` the map is empty, so a null
  // GUI is never reached.
  if (!runtime.windows.contains(label)) return std::unexpected("the window " + label + " is closed");
  operation(*runtime.gui);
  return {};
}

}  // namespace

std::expected<void, std::string> Window::unminimise() const {
  return on_open_window(*runtime_, label_, [&](detail::Gui& gui) { gui.unminimise(label_); });
}

std::expected<void, std::string> Window::show() const {
  return on_open_window(*runtime_, label_, [&](detail::Gui& gui) { gui.show(label_); });
}

std::expected<void, std::string> Window::focus() const {
  return on_open_window(*runtime_, label_, [&](detail::Gui& gui) {
    gui.present(label_, runtime_->activation_token);
  });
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
  // The program is named before any window exists, so the desktop sees the identifier from the
  // first window on.
  name_program(context.config);
  auto runtime = std::make_shared<detail::Runtime>(std::move(builder), std::move(context));
  Application app = runtime->application();
  // The provider is notified before any component initialises.
  runtime->context.asset_provider->notify_start(app);
  for (auto& component : runtime->components) {
    // The first failing component stops the rest, and its error is returned unchanged.
    if (auto done = component->initialise(app); !done) {
      release(*runtime);
      return done;
    }
  }

  // The GUI layer, and with it GTK, is loaded only after every component has initialised.
  auto gui = detail::start_gui(*runtime);
  if (!gui) {
    release(*runtime);
    return std::unexpected(gui.error());
  }
  runtime->gui = std::move(*gui);

  runtime->loop = g_main_loop_new(nullptr, FALSE);
  // Setup is queued rather than called directly, so it runs inside the loop at default priority.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_setup, runtime.get(), nullptr);
  // Blocks until `quit_when_no_window` sees no window left.
  g_main_loop_run(runtime->loop);

  // Reached on a normal end too, so handles outliving the run hold an emptied runtime.
  release(*runtime);
  return {};
}

}  // namespace shellkit
