#include "shellkit/kit/web_view_window.hpp"

#include <string>

#include "shellkit/kit/bridge_script.hpp"

namespace shellkit::detail {

namespace {

std::expected<url::Url, std::string> request_target(WebKitNavigationPolicyDecision* decision) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(decision);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return url::parse(uri ? uri : "");
}

// Navigations of every frame pass the window's navigation handler. A target that our parser
// cannot read is cancelled. Other decisions keep the engine's default.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  const auto& window = *static_cast<WebViewWindow*>(data);
  auto target = request_target(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  bool proceed = target && (!window.on_navigation || window.on_navigation(*target));
  if (proceed) {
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
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (auto address = url::parse(uri ? uri : ""); address && window.on_new_window) {
    window.on_new_window(*address);
  }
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
  const auto* window = static_cast<WebViewWindow*>(data);
  window->runtime->window_closed(window);
}

void add_script(WebKitUserContentManager* manager, std::string_view source) {
  std::string text(source);
  WebKitUserScript* script =
      webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// The kit's bridge first, then the context's page scripts, then the components' scripts.
WebKitUserContentManager* page_scripts(const Runtime& runtime) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  add_script(manager, BRIDGE_SCRIPT);
  if (runtime.context.page_scripts) {
    for (std::string_view script : *runtime.context.page_scripts) add_script(manager, script);
  }
  for (const auto& component : runtime.components) {
    for (std::string_view script : component->page_scripts()) add_script(manager, script);
  }
  return manager;
}

}  // namespace

void build_web_view_window(Runtime& runtime, WindowDescription description) {
  auto owned = std::make_unique<WebViewWindow>(
      WebViewWindow{&runtime, description.label, nullptr, nullptr,
                    std::move(description.on_navigation), std::move(description.on_new_window)});
  WebViewWindow* window = owned.get();
  runtime.windows.emplace(window->label, std::move(owned));

  WebKitUserContentManager* scripts = page_scripts(runtime);
  window->web_view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", runtime.web_context, "network-session",
                   runtime.network_session, "user-content-manager", scripts, nullptr));
  g_object_unref(scripts);
  g_signal_connect(window->web_view, "decide-policy", G_CALLBACK(on_decide_policy), window);
  g_signal_connect(window->web_view, "create", G_CALLBACK(on_create), window);

  window->window = GTK_WINDOW(gtk_window_new());
  gtk_window_set_title(window->window, description.title.c_str());
  gtk_window_set_default_size(window->window, description.inner_size.width,
                              description.inner_size.height);
  gtk_window_set_resizable(window->window, description.resizable);
  if (description.min_inner_size) {
    gtk_widget_set_size_request(GTK_WIDGET(window->web_view), description.min_inner_size->width,
                                description.min_inner_size->height);
  }
  gtk_window_set_child(window->window, GTK_WIDGET(window->web_view));
  g_signal_connect(window->window, "destroy", G_CALLBACK(on_destroy), window);
  if (runtime.context.default_window_icon) {
    g_signal_connect(window->window, "realize", G_CALLBACK(on_realize),
                     &*runtime.context.default_window_icon);
  }

  webkit_web_view_load_uri(window->web_view, description.url.href().c_str());
  gtk_window_present(window->window);
}

}  // namespace shellkit::detail
