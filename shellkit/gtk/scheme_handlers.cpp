#include "shellkit/gtk/scheme_handlers.hpp"

#include "shellkit/gtk/scheme_reply.hpp"

namespace shellkit::detail {

namespace {

void on_own_origin_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& gui = *static_cast<GtkGui*>(data);
  finish_scheme_request(request, gui.host().serve_own_origin(
                                     webkit_uri_scheme_request_get_uri(request),
                                     request_origin(request)));
}

// Every reply may be read by the calling page whatever its origin and its credentials mode:
// the decision has been made on the origin already. A request that carries a header of its own
// (a typed body, say) is preceded by a preflight, which these headers admit, so that the call
// itself is answered.
HeaderList cors_headers(const std::string& origin) {
  HeaderList headers{{"Access-Control-Allow-Origin", origin.empty() ? "*" : origin},
                     {"Access-Control-Allow-Methods", "POST"},
                     {"Access-Control-Allow-Headers", "Content-Type"}};
  // A credentialed request is answered only with its own origin named and this header.
  if (!origin.empty()) headers.emplace_back("Access-Control-Allow-Credentials", "true");
  return headers;
}

struct PendingAnswer {
  WebKitURISchemeRequest* request;
  std::string origin;
  bool ok;
  std::string json;
};

gboolean finish_on_main_thread(gpointer data) {
  auto* answer = static_cast<PendingAnswer*>(data);
  finish_scheme_request(answer->request,
                        {answer->ok ? 200u : 400u, "application/json", cors_headers(answer->origin),
                         std::vector<std::uint8_t>(answer->json.begin(), answer->json.end())});
  g_object_unref(answer->request);
  delete answer;
  return G_SOURCE_REMOVE;
}

// The answer channel of one request: the request is kept until the answer, which reaches the
// main thread before it is sent. An answer after the window closed finishes the request all
// the same: WebKit has stopped its task and lets it go, and so does the kit.
std::function<void(bool, std::string)> answer_for(WebKitURISchemeRequest* request,
                                                  std::string origin) {
  g_object_ref(request);
  return [request, origin = std::move(origin)](bool ok, std::string json) {
    g_main_context_invoke(nullptr, finish_on_main_thread,
                          new PendingAnswer{request, origin, ok, std::move(json)});
  };
}

void on_bridge_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& gui = *static_cast<GtkGui*>(data);
  std::string origin = request_origin(request);
  std::string method = webkit_uri_scheme_request_get_http_method(request);
  if (method == "OPTIONS") {
    finish_scheme_request(request, {204, "text/plain", cors_headers(origin), {}});
    return;
  }
  const WebViewWindow* window = gui.find(webkit_uri_scheme_request_get_web_view(request));
  // The body is never asked for: WebKitGTK crashes when a handler asks for a Blob- or
  // FormData-backed one, which any page, frame or worker can send. The call is in the address.
  BridgeRequest call{std::move(method), origin,
                     window ? std::optional<std::string>(window->label) : std::nullopt,
                     webkit_uri_scheme_request_get_uri(request)};
  gui.host().page_call(call, answer_for(request, std::move(origin)));
}

}  // namespace

void register_scheme_handlers(GtkGui& gui) {
  webkit_web_context_register_uri_scheme(gui.web_context(), OWN_SCHEME, on_own_origin_request,
                                         &gui, nullptr);
  webkit_web_context_register_uri_scheme(gui.web_context(), BRIDGE_SCHEME, on_bridge_request,
                                         &gui, nullptr);
}

}  // namespace shellkit::detail
