// The gate of page calls in each web process. Every call that crosses to the shell waits there,
// address and all, until the shell's main thread reaches it: a flood of calls from any frame
// held gigabytes in the shell and delayed every other call behind it. So the gate stops, before
// they cross, the requests to the bridge scheme that could only cost the shell:
//   - an address longer than any page call (MAX_CALL_ADDRESS), which the shell would refuse;
//   - a request that reached the bridge scheme by a redirect, which no page call does;
//   - a call beyond the budget of its lane (call_budget.hpp). The kit's own bridge calls, marked
//     with the kit's mark, have a lane of their own, so that a flood from a frame or a worker
//     leaves the page's own calls their turn.
// A stopped call gets its refusal from the shell at the cost of a short address (call_gate.hpp).
// The gate decides nothing else: every call it lets through is decided by the shell.

#include <webkit/webkit-web-process-extension.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "shellkit/gtk/call_budget.hpp"
#include "shellkit/gtk/call_gate.hpp"
#include "shellkit/kit/gui.hpp"

namespace shellkit::detail {

namespace {

// The gate of one page.
struct Gate {
  const std::string* mark;
  CallBudget budget;
};

void stop(WebKitURIRequest* request, const StopReason& reason) {
  webkit_uri_request_set_uri(request, (std::string(STOPPED_PREFIX) + reason.name).c_str());
}

gboolean on_send_request(WebKitWebPage*, WebKitURIRequest* request,
                         WebKitURIResponse* redirected_response, gpointer data) {
  // Only requests of HTTP have a method here: the others' addresses are read, those of HTTP
  // never converted.
  if (webkit_uri_request_get_http_method(request)) return FALSE;
  auto& gate = *static_cast<Gate*>(data);
  const std::string_view address = webkit_uri_request_get_uri(request);
  const std::string_view scheme = BRIDGE_SCHEME;
  if (!address.starts_with(scheme) || address.substr(scheme.size(), 1) != ":") return FALSE;
  if (address.size() > MAX_CALL_ADDRESS) {
    stop(request, TOO_LONG);
    return FALSE;
  }
  if (redirected_response) {
    stop(request, REDIRECTED);
    return FALSE;
  }
  // The first "#" of a serialized address starts its fragment.
  const std::size_t hash = std::min(address.find('#'), address.size());
  const std::string_view fragment = address.substr(std::min(hash + 1, address.size()));
  const auto lane = !gate.mark->empty() && fragment == *gate.mark ? CallBudget::Lane::OWN
                                                                   : CallBudget::Lane::OTHERS;
  const auto number = gate.budget.admit(lane, hash);
  if (!number) {
    stop(request, TOO_MANY);
    return FALSE;
  }
  std::string numbered(address.substr(0, hash));
  numbered += '#';
  numbered += std::to_string(*number);
  webkit_uri_request_set_uri(request, numbered.c_str());
  return FALSE;
}

gboolean on_user_message(WebKitWebPage*, WebKitUserMessage* message, gpointer data) {
  if (std::strcmp(webkit_user_message_get_name(message), CALL_ENDED) != 0) return FALSE;
  auto& gate = *static_cast<Gate*>(data);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE_UINT64)) {
    gate.budget.end(g_variant_get_uint64(parameters));
  }
  return TRUE;
}

void on_page_created(WebKitWebProcessExtension*, WebKitWebPage* page, gpointer data) {
  auto* gate = new Gate{static_cast<const std::string*>(data), {}};
  g_object_set_data_full(G_OBJECT(page), "shellkit-call-gate", gate,
                         [](gpointer owned) { delete static_cast<Gate*>(owned); });
  g_signal_connect(page, "send-request", G_CALLBACK(on_send_request), gate);
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_user_message), gate);
}

}  // namespace

}  // namespace shellkit::detail

extern "C" __attribute__((visibility("default"))) void
webkit_web_process_extension_initialize_with_user_data(WebKitWebProcessExtension* extension,
                                                       const GVariant* user_data) {
  // The mark lives as long as the process.
  auto* mark = new std::string(
      user_data && g_variant_is_of_type(const_cast<GVariant*>(user_data), G_VARIANT_TYPE_STRING)
          ? g_variant_get_string(const_cast<GVariant*>(user_data), nullptr)
          : "");
  g_signal_connect(extension, "page-created", G_CALLBACK(shellkit::detail::on_page_created),
                   mark);
}
