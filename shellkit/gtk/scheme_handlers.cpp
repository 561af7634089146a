#include "shellkit/gtk/scheme_handlers.hpp"

#include "shellkit/gtk/scheme_reply.hpp"

namespace shellkit::detail {

namespace {

// Page calls carry small argument objects; a larger body is refused unread.
constexpr gsize MAX_BODY = 16 * 1024 * 1024;

void on_own_origin_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& gui = *static_cast<GtkGui*>(data);
  finish_scheme_request(request, gui.host().serve_own_origin(
                                     webkit_uri_scheme_request_get_uri(request),
                                     request_origin(request)));
}

// Every reply may be read by the calling page whatever its origin: the decision has been made
// on the origin already.
HeaderList cors_headers(const std::string& origin) {
  return {{"Access-Control-Allow-Origin", origin.empty() ? "*" : origin},
          {"Access-Control-Allow-Methods", "POST"},
          {"Access-Control-Allow-Headers", "Content-Type"}};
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
// main thread before it is sent.
std::function<void(bool, std::string)> answer_for(WebKitURISchemeRequest* request,
                                                  std::string origin) {
  g_object_ref(request);
  return [request, origin = std::move(origin)](bool ok, std::string json) {
    g_main_context_invoke(nullptr, finish_on_main_thread,
                          new PendingAnswer{request, origin, ok, std::move(json)});
  };
}

std::expected<std::string, std::string> read_body(WebKitURISchemeRequest* request) {
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  std::string text;
  if (!body) return text;
  char chunk[16384];
  gsize read = 0;
  do {
    GError* error = nullptr;
    if (!g_input_stream_read_all(body, chunk, sizeof chunk, &read, nullptr, &error)) {
      std::string message = error->message;
      g_error_free(error);
      return std::unexpected("cannot read the call's arguments: " + message);
    }
    text.append(chunk, read);
    if (text.size() > MAX_BODY)
      return std::unexpected(std::string("the call's arguments are too large"));
  } while (read == sizeof chunk);
  return text;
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
  BridgeRequest call{std::move(method), webkit_uri_scheme_request_get_path(request), origin,
                     window ? std::optional<std::string>(window->label) : std::nullopt};
  auto answer = answer_for(request, std::move(origin));
  // A request the kit refuses for its method or its sender is refused unread.
  auto body = call.method == "POST" && call.window_label ? read_body(request) : std::string();
  gui.host().page_call(call, std::move(body), std::move(answer));
}

}  // namespace

void register_scheme_handlers(GtkGui& gui) {
  webkit_web_context_register_uri_scheme(gui.web_context(), OWN_SCHEME, on_own_origin_request,
                                         &gui, nullptr);
  webkit_web_context_register_uri_scheme(gui.web_context(), BRIDGE_SCHEME, on_bridge_request,
                                         &gui, nullptr);
}

}  // namespace shellkit::detail
