#include "shellkit/gtk/web_view_window.hpp"

#include <memory>
#include <string>

namespace shellkit::detail {

namespace {

const char* request_uri(WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri ? uri : "";
}

// Navigations of every frame are decided by the kit. Other decisions keep the engine's default.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  const auto& window = *static_cast<WebViewWindow*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (window.gui->host().allow_navigation(window.label, request_uri(action))) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// Every request for a new window ends here, whichever way the page asked: the engine raises a
// new-window policy decision first, which it lets through by default, and then this signal.
// Handing the address over only here makes one hand-off per request. No window is created.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  const auto& window = *static_cast<WebViewWindow*>(data);
  window.gui->host().new_window_requested(window.label, request_uri(action));
  return nullptr;
}

// Gives the window the context's default window icon once it has a surface; GTK itself would
// only set an icon of the icon theme.
void on_realize(GtkWidget* widget, gpointer data) {
  const auto& icon = *static_cast<const WindowIcon*>(data);
  GBytes* pixels = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
  GdkTexture* texture = gdk_memory_texture_new(static_cast<int>(icon.width),
                                               static_cast<int>(icon.height), GDK_MEMORY_R8G8B8A8,
                                               pixels, std::size_t{icon.width} * 4);
  g_bytes_unref(pixels);
  GList icons{texture, nullptr, nullptr};
  gdk_toplevel_set_icon_list(GDK_TOPLEVEL(gtk_native_get_surface(GTK_NATIVE(widget))), &icons);
  g_object_unref(texture);
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* window = static_cast<WebViewWindow*>(data);
  window->recovery.reset();
  window->gui->window_destroyed(window);
}

void add_script(WebKitUserContentManager* manager, std::string_view source) {
  std::string text(source);
  WebKitUserScript* script =
      webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

WebKitUserContentManager* page_scripts(const GuiHost& host) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  for (std::string_view script : host.page_scripts()) add_script(manager, script);
  return manager;
}

}  // namespace

void build_web_view_window(WebViewWindow& window, const GuiWindow& description) {
  const GtkGui& gui = *window.gui;
  WebKitUserContentManager* scripts = page_scripts(gui.host());
  window.web_view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", gui.web_context(), "network-session",
                   gui.network_session(), "user-content-manager", scripts, nullptr));
  g_object_unref(scripts);
  g_signal_connect(window.web_view, "decide-policy", G_CALLBACK(on_decide_policy), &window);
  g_signal_connect(window.web_view, "create", G_CALLBACK(on_create), &window);
  window.recovery = std::make_unique<PageRecovery>(window.web_view, description.label,
                                                   description.url);

  window.window = GTK_WINDOW(gtk_window_new());
  gtk_window_set_title(window.window, description.title.c_str());
  gtk_window_set_default_size(window.window, description.inner_size.width,
                              description.inner_size.height);
  gtk_window_set_resizable(window.window, description.resizable);
  if (description.min_inner_size) {
    gtk_widget_set_size_request(GTK_WIDGET(window.web_view), description.min_inner_size->width,
                                description.min_inner_size->height);
  }
  gtk_window_set_child(window.window, GTK_WIDGET(window.web_view));
  g_signal_connect(window.window, "destroy", G_CALLBACK(on_destroy), &window);
  if (description.icon) {
    g_signal_connect(window.window, "realize", G_CALLBACK(on_realize),
                     const_cast<WindowIcon*>(description.icon));
  }

  webkit_web_view_load_uri(window.web_view, description.url.c_str());
  gtk_window_present(window.window);
}

}  // namespace shellkit::detail
