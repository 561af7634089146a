#pragma once

// The kit's state while it runs. Internal to shellkit_kit; the public handles (Application,
// Window) share it.

#include <glib.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "shellkit/context/shell_context.hpp"
#include "shellkit/kit/application.hpp"
#include "shellkit/kit/gui.hpp"

namespace shellkit::detail {

// The handlers of one open window.
struct WindowHandlers {
  NavigationHandler on_navigation;
  NewWindowHandler on_new_window;
};

struct Runtime final : std::enable_shared_from_this<Runtime>, GuiHost {
  Runtime(Builder builder, ShellContext shell_context);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Application application() { return Application(shared_from_this()); }
  Window window_handle(std::string label) { return Window(shared_from_this(), std::move(label)); }

  // Ends the event loop once no window is open.
  void quit_when_no_window();

  const std::string& application_identifier() const override;
  std::vector<std::string_view> page_scripts() const override;
  std::string_view call_mark() const override { return call_mark_; }
  bool allow_navigation(std::string_view label, std::string_view target) override;
  void new_window_requested(std::string_view label, std::string_view address) override;
  void window_closed(std::string_view label) override;
  SchemeAnswer serve_own_origin(std::string_view uri, std::string_view window_origin) override;
  void page_call(const BridgeRequest& request,
                 std::function<void(bool ok, std::string json)> answer) override;

  ShellContext context;
  std::vector<std::unique_ptr<Component>> components;
  PageCommandHandler page_command_handler;
  SetupHook setup;
  // Guards the access authority, whose scope cache fills on first use.
  std::mutex access_lock;
  // The desktop's activation token of the hand-over being handled; empty otherwise.
  std::string activation_token;

  std::unique_ptr<Gui> gui;
  GMainLoop* loop = nullptr;
  std::map<std::string, WindowHandlers, std::less<>> windows;

 private:
  std::string call_mark_;
  std::string bridge_script_;
};

}  // namespace shellkit::detail
