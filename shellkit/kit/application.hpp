#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shellkit/access/url_scope.hpp"
#include "shellkit/kit/call.hpp"
#include "shellkit/kit/component.hpp"
#include "shellkit/kit/window.hpp"

namespace shellkit {

struct ShellContext;

// The handle of the running application. Copies share the application; use them on the main
// thread while the kit runs.
class Application {
 public:
  // The context the kit runs with.
  const ShellContext& context() const;

  // The window with this label, if it is open.
  std::optional<Window> window(std::string_view label) const;

  // Builds a window and its web view and starts loading the description's address.
  std::expected<Window, std::string> build_window(WindowDescription description) const;

  // The global scope of `module` in the access policy, as a URL scope. The pointer stays valid
  // as long as the application runs.
  std::expected<const UrlScope*, std::string> global_url_scope(std::string_view module) const;

  // The activation token that the desktop gave another process (a later launch) which asks
  // this application to come forward; a window's focus() presents it with this token, so
  // that a desktop with focus-stealing prevention lets it come forward. Empty: none.
  void set_activation_token(std::string token) const;

 private:
  friend struct detail::Runtime;
  explicit Application(std::shared_ptr<detail::Runtime> runtime);

  std::shared_ptr<detail::Runtime> runtime_;
};

// Handles a page call of the application's own commands (a key without "plugin:"). Returns
// false when it does not handle the name; the kit then rejects the call with
// "Command <key> not found". When it returns true it answers through `call.reply`.
using PageCommandHandler = std::function<bool(const Call& call)>;

// Called once on the main thread when the kit is ready. An error is fatal: the kit writes its
// text as one line on the standard error stream and ends the process with status 101.
using SetupHook = std::function<std::expected<void, std::string>(Application& app)>;

// Collects what the kit runs: components in registration order, the handler of the
// application's page commands and the setup hook. The defaults handle no command and set up
// nothing.
class Builder {
 public:
  Builder& component(std::unique_ptr<Component> component);
  Builder& page_command_handler(PageCommandHandler handler);
  Builder& setup(SetupHook hook);

 private:
  friend struct detail::Runtime;
  std::vector<std::unique_ptr<Component>> components_;
  PageCommandHandler page_command_handler_;
  SetupHook setup_;
};

// Initialises the components in registration order, then loads and starts the GUI (GTK and
// the web engine), runs the event loop on the calling (main) thread, calls the setup hook once
// when ready, and returns when the last window has closed. A component that ends the process
// in its initialisation does so before any GUI library is loaded. Fails when a component
// fails to initialise or the GUI cannot start (no display).
std::expected<void, std::string> run(Builder builder, ShellContext context);

}  // namespace shellkit
