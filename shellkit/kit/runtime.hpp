#pragma once

// The kit's state while it runs. Internal to shellkit_kit; the public handles (Application,
// Window) share it.

#include <webkit/webkit.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "shellkit/context/shell_context.hpp"
#include "shellkit/kit/application.hpp"

namespace shellkit::detail {

// The scheme of the kit's own origin and the scheme of the script bridge.
inline constexpr char OWN_SCHEME[] = "shellkit";
inline constexpr char BRIDGE_SCHEME[] = "shellkit-ipc";

// One window with its web view. Owned by the runtime from creation until the window is
// destroyed; the signal handlers of its widgets receive it as their data.
struct WebViewWindow {
  Runtime* runtime;
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* web_view = nullptr;
  NavigationHandler on_navigation;
  NewWindowHandler on_new_window;
};

struct Runtime : std::enable_shared_from_this<Runtime> {
  Runtime(Builder builder, ShellContext shell_context);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Application application() { return Application(shared_from_this()); }
  Window window_handle(std::string label) { return Window(shared_from_this(), std::move(label)); }

  WebViewWindow* find(std::string_view label);
  WebViewWindow* find(const WebKitWebView* web_view);
  // Forgets a destroyed window; ends the loop when it was the last one.
  void window_closed(const WebViewWindow* window);
  // Ends the event loop once no window is open.
  void quit_when_no_window();

  ShellContext context;
  std::vector<std::unique_ptr<Component>> components;
  PageCommandHandler page_command_handler;
  SetupHook setup;
  // Guards the access authority, whose scope cache fills on first use.
  std::mutex access_lock;

  WebKitWebContext* web_context = nullptr;
  WebKitNetworkSession* network_session = nullptr;
  GMainLoop* loop = nullptr;
  std::map<std::string, std::unique_ptr<WebViewWindow>, std::less<>> windows;
};

}  // namespace shellkit::detail
