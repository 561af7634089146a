#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace shellkit {

// Who made a page call, as the kit knows it. The origin is the engine's Origin header of the
// request, which no page script can set; the labels are those of the web view that sent the
// request, never values from the page.
struct CallerInfo {
  std::string origin;  // the header as sent; empty when the request carried none
  bool local = false;  // the caller is a page of the kit's own origin
  std::string window_label;
  std::string webview_label;
};

// The answer channel of one page call. Copies share the channel: the first answer reaches the
// page, later ones are ignored. A component may keep a copy and answer later, from the main
// thread or from any other thread (the answer is then handed to the main thread).
class Reply {
 public:
  // Receives the answer once: `ok` with a JSON text that resolves the page's promise, or not
  // `ok` with the JSON string of the error text that rejects it.
  using Sink = std::function<void(bool ok, std::string json)>;

  explicit Reply(Sink sink);

  void resolve(const nlohmann::json& value) const;
  void reject(std::string_view message) const;
  bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// One page call as it reaches a component or the application's command handler.
struct Call {
  std::string key;      // the command key exactly as the page sent it
  std::string command;  // the command name after "plugin:<module>|", or the whole key
  nlohmann::json args;  // the arguments object
  CallerInfo caller;
  Reply reply;
};

}  // namespace shellkit
