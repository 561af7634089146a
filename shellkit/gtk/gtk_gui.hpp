#pragma once

// The kit's windows on GTK 4 and WebKitGTK 6.0. Internal to the GUI layer.

#include <webkit/webkit.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "shellkit/gtk/page_recovery.hpp"
#include "shellkit/kit/gui.hpp"

namespace shellkit::detail {

class GtkGui;

// One window with its web view, owned by the GUI from creation until the window is destroyed;
// the signal handlers of its widgets receive it as their data.
struct WebViewWindow {
  GtkGui* gui;
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* web_view = nullptr;
  std::unique_ptr<PageRecovery> recovery;  // ends before the web view
};

class GtkGui final : public Gui {
 public:
  explicit GtkGui(GuiHost& host) : host_(host) {}
  ~GtkGui() override;
  GtkGui(const GtkGui&) = delete;
  GtkGui& operator=(const GtkGui&) = delete;

  // The web context with the kit's two schemes, and the network session that keeps the web
  // view's data in the per-user folders of the application.
  std::expected<void, std::string> start_web_engine();

  void open_window(const GuiWindow& window) override;
  void unminimise(std::string_view label) override;
  void show(std::string_view label) override;
  void present(std::string_view label, std::string_view activation_token) override;

  GuiHost& host() const { return host_; }
  WebKitWebContext* web_context() const { return web_context_; }
  WebKitNetworkSession* network_session() const { return network_session_; }
  const WebViewWindow* find(const WebKitWebView* web_view) const;
  const WebViewWindow* find(std::string_view label) const;  // none once the window is closed
  // Forgets a destroyed window and tells the kit.
  void window_destroyed(const WebViewWindow* window);

 private:
  GtkWindow* gtk_window(std::string_view label) const;

  GuiHost& host_;
  WebKitWebContext* web_context_ = nullptr;
  WebKitNetworkSession* network_session_ = nullptr;
  std::map<std::string, std::unique_ptr<WebViewWindow>, std::less<>> windows_;
};

}  // namespace shellkit::detail
