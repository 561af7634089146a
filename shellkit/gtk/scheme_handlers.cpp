#include "shellkit/gtk/scheme_handlers.hpp"

#include <charconv>
#include <optional>

#include "shellkit/gtk/call_gate.hpp"
#include "shellkit/gtk/scheme_reply.hpp"

namespace shellkit::detail {

namespace {

// The origin of the document that the request's window shows (or is navigating to), in the
// engine's own serialization, which is that of the Origin headers it sends.
std::string window_origin(const GtkGui& gui, WebKitURISchemeRequest* request) {
  WebKitWebView* web_view = webkit_uri_scheme_request_get_web_view(request);
  const char* address = gui.find(web_view) ? webkit_web_view_get_uri(web_view) : nullptr;
  WebKitSecurityOrigin* origin = address ? webkit_security_origin_new_for_uri(address) : nullptr;
  gchar* text = origin ? webkit_security_origin_to_string(origin) : nullptr;
  std::string serialized = text ? text : "null";
  g_free(text);
  if (origin) webkit_security_origin_unref(origin);
  return serialized;
}

void on_own_origin_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& gui = *static_cast<GtkGui*>(data);
  finish_scheme_request(request,
                        gui.host().serve_own_origin(webkit_uri_scheme_request_get_uri(request),
                                                    window_origin(gui, request)));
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

// The number that the web process's call gate gave the call, from its fragment.
std::optional<std::uint64_t> gate_number(std::string_view address) {
  const std::size_t hash = address.find('#');
  if (hash == std::string_view::npos) return std::nullopt;
  const std::string_view digits = address.substr(hash + 1);
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

// The call whose request is finished: the gate of the window's page takes it off its budget.
struct EndedCall {
  GtkGui* gui;
  std::optional<std::string> window_label;
  std::optional<std::uint64_t> number;

  EndedCall(GtkGui& owner, const WebViewWindow* window, WebKitURISchemeRequest* request)
      : gui(&owner),
        window_label(window ? std::optional<std::string>(window->label) : std::nullopt),
        number(gate_number(webkit_uri_scheme_request_get_uri(request))) {}

  void tell_gate() const {
    const WebViewWindow* window = window_label && number ? gui->find(*window_label) : nullptr;
    if (!window) return;
    webkit_web_view_send_message_to_page(
        window->web_view, webkit_user_message_new(CALL_ENDED, g_variant_new_uint64(*number)), nullptr,
        nullptr, nullptr);
  }
};

// The reply to a call: JSON text with the status of its outcome.
SchemeAnswer call_answer(bool ok, const std::string& origin, std::string_view json) {
  return {ok ? 200u : 400u, "application/json", cors_headers(origin),
          std::vector<std::uint8_t>(json.begin(), json.end())};
}

// Every bridge request ends here, so that the gate of its page hears of each one.
void finish_call(WebKitURISchemeRequest* request, const EndedCall& ended,
                 const SchemeAnswer& answer) {
  finish_scheme_request(request, answer);
  ended.tell_gate();
}

struct PendingAnswer {
  WebKitURISchemeRequest* request;
  std::string origin;
  EndedCall ended;
  bool ok;
  std::string json;
};

gboolean finish_on_main_thread(gpointer data) {
  auto* answer = static_cast<PendingAnswer*>(data);
  finish_call(answer->request, answer->ended,
              call_answer(answer->ok, answer->origin, answer->json));
  g_object_unref(answer->request);
  delete answer;
  return G_SOURCE_REMOVE;
}

// The answer channel of one request: the request is kept until the answer, which reaches the
// main thread before it is sent. An answer after the window closed finishes the request all
// the same: WebKit has stopped its task and lets it go, and so does the kit.
std::function<void(bool, std::string)> answer_for(WebKitURISchemeRequest* request,
                                                  std::string origin, EndedCall ended) {
  g_object_ref(request);
  return [request, origin = std::move(origin), ended = std::move(ended)](bool ok,
                                                                         std::string json) {
    g_main_context_invoke(nullptr, finish_on_main_thread,
                          new PendingAnswer{request, origin, ended, ok, std::move(json)});
  };
}

// The refusal text of a call that the web process's gate stopped (a page may send such an
// address itself, and gets the same text).
const char* stop_refusal(std::string_view address) {
  address = address.substr(0, address.find('#'));
  if (!address.starts_with(STOPPED_PREFIX)) return nullptr;
  for (const StopReason& reason : STOP_REASONS) {
    if (address.substr(sizeof STOPPED_PREFIX - 1) == reason.name) return reason.refusal;
  }
  return nullptr;
}

void on_bridge_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& gui = *static_cast<GtkGui*>(data);
  std::string origin = request_origin(request);
  const WebViewWindow* window = gui.find(webkit_uri_scheme_request_get_web_view(request));
  EndedCall ended(gui, window, request);
  if (const char* refusal = stop_refusal(webkit_uri_scheme_request_get_uri(request))) {
    finish_call(request, ended, call_answer(false, origin, '"' + std::string(refusal) + '"'));
    return;
  }
  std::string method = webkit_uri_scheme_request_get_http_method(request);
  if (method == "OPTIONS") {
    finish_call(request, ended, {204, "text/plain", cors_headers(origin), {}});
    return;
  }
  // The body is never asked for: WebKitGTK crashes when a handler asks for a Blob- or
  // FormData-backed one, which any page, frame or worker can send. The call is in the address.
  BridgeRequest call{std::move(method), origin, ended.window_label,
                     webkit_uri_scheme_request_get_uri(request)};
  gui.host().page_call(call, answer_for(request, std::move(origin), std::move(ended)));
}

}  // namespace

void register_scheme_handlers(GtkGui& gui) {
  webkit_web_context_register_uri_scheme(gui.web_context(), OWN_SCHEME, on_own_origin_request,
                                         &gui, nullptr);
  webkit_web_context_register_uri_scheme(gui.web_context(), BRIDGE_SCHEME, on_bridge_request,
                                         &gui, nullptr);
}

}  // namespace shellkit::detail
