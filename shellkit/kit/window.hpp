#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lib/url/url.hpp"
#include "shellkit/kit/logical_size.hpp"

namespace shellkit {

namespace detail {
struct Runtime;
}

// Decides one navigation of a web view: true lets it proceed, false cancels it silently. The
// kit asks only for targets that parse as URLs and cancels every target that does not parse,
// since the engine may read a text that our parser refuses.
using NavigationHandler = std::function<bool(const url::Url& target)>;

// Sees a page's request for a new window (a script opening a window, a link whose target opens
// one) whose address parses. The kit opens no window for such a request: every request is
// refused after the handler has seen it, and one whose address does not parse is refused
// without asking. Each request reaches the handler exactly once.
using NewWindowHandler = std::function<void(const url::Url& address)>;

// What the kit builds a window and its web view from. Settings left out keep the kit's default.
struct WindowDescription {
  std::string label{};  // names both the window and its web view
  url::Url url{};       // the external address the web view loads first
  std::string title{};
  LogicalSize inner_size{800, 600};             // size of the web view area
  std::optional<LogicalSize> min_inner_size{};  // none: as small as the system allows
  bool resizable = true;
  NavigationHandler on_navigation{};  // none: every navigation proceeds
  NewWindowHandler on_new_window{};   // none: requests are refused unseen
};

// A handle of a window that the kit keeps. It stays valid after the window closes; its
// operations then fail. Use it on the main thread.
class Window {
 public:
  const std::string& label() const { return label_; }

  std::expected<void, std::string> unminimise() const;
  std::expected<void, std::string> show() const;
  std::expected<void, std::string> focus() const;

 private:
  friend class Application;
  friend struct detail::Runtime;
  Window(std::shared_ptr<detail::Runtime> runtime, std::string label);

  std::shared_ptr<detail::Runtime> runtime_;
  std::string label_;
};

}  // namespace shellkit
