#include "shellkit/kit/bridge.hpp"

#include <variant>

#include "shellkit/access/access_authority.hpp"
#include "shellkit/kit/scheme_reply.hpp"

namespace shellkit::detail {

namespace {

// Page calls carry small argument objects; a larger body is refused unread.
constexpr gsize MAX_BODY = 16 * 1024 * 1024;

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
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
  finish_scheme_request(answer->request, answer->ok ? 200 : 400, "application/json",
                        cors_headers(answer->origin), bytes_of(answer->json));
  g_object_unref(answer->request);
  delete answer;
  return G_SOURCE_REMOVE;
}

// The reply channel of one request: the request is kept until the answer, which reaches the
// main thread before it is sent.
Reply reply_for(WebKitURISchemeRequest* request, std::string origin) {
  g_object_ref(request);
  return Reply([request, origin = std::move(origin)](bool ok, std::string json) {
    g_main_context_invoke(nullptr, finish_on_main_thread,
                          new PendingAnswer{request, origin, ok, std::move(json)});
  });
}

std::expected<nlohmann::json, std::string> read_arguments(WebKitURISchemeRequest* request) {
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  std::string text;
  if (body) {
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
  }
  if (text.empty()) return nlohmann::json::object();
  auto args = nlohmann::json::parse(text, nullptr, false);
  if (args.is_discarded()) return std::unexpected(std::string("the call's arguments are not JSON"));
  return args;
}

Component* component_for(const Runtime& runtime, std::string_view module) {
  for (const auto& component : runtime.components) {
    if (component->module_name() == module) return component.get();
  }
  return nullptr;
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& runtime = *static_cast<Runtime*>(data);
  std::string origin = request_origin(request);
  std::string method = webkit_uri_scheme_request_get_http_method(request);
  if (method == "OPTIONS") {
    finish_scheme_request(request, 204, "text/plain", cors_headers(origin), {});
    return;
  }
  Reply reply = reply_for(request, origin);
  const WebViewWindow* window = runtime.find(webkit_uri_scheme_request_get_web_view(request));
  if (method != "POST" || !window) {
    reply.reject("a page call is a POST request from a window of the application");
    return;
  }
  std::string path = webkit_uri_scheme_request_get_path(request);
  std::string key =
      url::percent_decode(std::string_view(path).substr(path.starts_with('/') ? 1 : 0));
  auto args = read_arguments(request);
  if (!args) {
    reply.reject(args.error());
    return;
  }

  Caller caller =
      classify_caller(origin.empty() ? std::nullopt : std::optional<std::string_view>(origin));
  std::expected<CallRoute, std::string> route;
  {
    std::lock_guard lock(runtime.access_lock);
    route = runtime.context.access_authority.route(key, caller, window->label, window->label);
  }
  if (!route) {
    reply.reject(route.error());
    return;
  }

  Call call{key, "", std::move(*args),
            CallerInfo{origin, caller.local, window->label, window->label}, reply};
  bool handled = false;
  if (const auto* plugin = std::get_if<PluginCall>(&*route)) {
    call.command = plugin->command;
    Component* component = component_for(runtime, plugin->module);
    handled = component && component->handle(call);
  } else {
    call.command = std::get<AppCall>(*route).command;
    handled = runtime.page_command_handler && runtime.page_command_handler(call);
  }
  if (!handled) reply.reject(command_not_found(*route));
}

}  // namespace

void register_bridge(Runtime& runtime) {
  webkit_web_context_register_uri_scheme(runtime.web_context, BRIDGE_SCHEME, on_request, &runtime,
                                         nullptr);
}

}  // namespace shellkit::detail
