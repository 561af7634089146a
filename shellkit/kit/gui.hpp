#pragma once

// The boundary between the kit and its GTK/WebKit layer. The layer is a shared object that
// the kit loads only once the components have initialised, so that a process that ends
// there (a later launch handing over) never loads or starts the GUI libraries. Only plain
// types and the two interfaces below cross it: the layer carries no code of the kit.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shellkit/context/window_icon.hpp"
#include "shellkit/kit/logical_size.hpp"

namespace shellkit::detail {

// The scheme of the kit's own origin and the scheme of the script bridge.
inline constexpr char OWN_SCHEME[] = "shellkit";
inline constexpr char BRIDGE_SCHEME[] = "shellkit-ipc";

// The longest percent-encoded arguments text a page call may carry (call_address.hpp); the
// decoded JSON text is never longer. WebKitGTK passes addresses far longer than this to the
// handler unchanged.
inline constexpr std::size_t MAX_CALL_ARGUMENTS = 16 * 1024 * 1024;
// The longest address of a page call: arguments at their bound after the scheme, the host and a
// key of up to 64 KiB. The web process stops a longer one before it reaches the kit.
inline constexpr std::size_t MAX_CALL_ADDRESS = MAX_CALL_ARGUMENTS + 64 * 1024;

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The answer to one request of a kit scheme.
struct SchemeAnswer {
  unsigned status;
  std::string content_type;
  HeaderList headers;
  std::vector<std::uint8_t> body;
};

// One request to the bridge scheme, as the web engine delivered it (the call's address form is
// in shellkit/kit/call_address.hpp). Its body is never read.
struct BridgeRequest {
  std::string method;
  std::string origin;  // the Origin header; empty when the request carried none
  std::optional<std::string> window_label;  // none: not sent by a window of the kit
  std::string_view address;  // the whole URI, as the engine keeps it; valid during the call
};

// What the layer builds a window and its web view from.
struct GuiWindow {
  std::string label;
  std::string url;
  std::string title;
  LogicalSize inner_size;
  std::optional<LogicalSize> min_inner_size;
  bool resizable;
  const WindowIcon* icon;  // none: the icon theme's; the pixels outlive the window
};

// The kit's side, called by the layer on the main thread.
class GuiHost {
 public:
  virtual const std::string& application_identifier() const = 0;
  // The scripts for every top-level document, in order of injection.
  virtual std::vector<std::string_view> page_scripts() const = 0;
  // The fragment that the bridge script's own calls carry, by which the web process tells them
  // from the calls of other frames and workers: random, and known only to the scripts of the
  // windows' top documents.
  virtual std::string_view call_mark() const = 0;
  // Whether a navigation of the window to `target` proceeds.
  virtual bool allow_navigation(std::string_view label, std::string_view target) = 0;
  // A page of the window asked for a new window; none is ever opened.
  virtual void new_window_requested(std::string_view label, std::string_view address) = 0;
  virtual void window_closed(std::string_view label) = 0;
  // A request of the kit's own origin from a window that shows a document of `window_origin`
  // (serialized; "null" when opaque or when the request comes from no window of the kit).
  virtual SchemeAnswer serve_own_origin(std::string_view uri, std::string_view window_origin) = 0;
  // Decides and dispatches one page call. `answer` takes the reply once (ok, JSON text), from
  // any thread.
  virtual void page_call(const BridgeRequest& request,
                         std::function<void(bool ok, std::string json)> answer) = 0;

 protected:
  ~GuiHost() = default;
};

// The layer's side, called by the kit on the main thread for windows that are open.
class Gui {
 public:
  virtual ~Gui() = default;
  // Builds the window and its web view, starts loading the address and shows the window.
  virtual void open_window(const GuiWindow& window) = 0;
  virtual void unminimise(std::string_view label) = 0;
  virtual void show(std::string_view label) = 0;
  // Brings the window forward; a non-empty token is the desktop's activation token (startup
  // notification id) that lets the window take the focus from another process.
  virtual void present(std::string_view label, std::string_view activation_token) = 0;
};

// The layer's one entry point: starts GTK and the web engine. Nothing and `error` set when
// that fails (no display).
using GuiStart = Gui* (*)(GuiHost& host, std::string& error);
inline constexpr char GUI_START_SYMBOL[] = "shellkit_gui_start";

}  // namespace shellkit::detail
