#include "shellkit/kit/own_origin.hpp"

#include "shellkit/access/caller.hpp"
#include "shellkit/assets/serve_asset.hpp"
#include "shellkit/kit/scheme_reply.hpp"

namespace shellkit::detail {

namespace {

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& runtime = *static_cast<const Runtime*>(data);
  // A request without an Origin header is a navigation or a same-origin load: the document
  // that asks for the file is then one of the kit's own origin.
  std::string origin = request_origin(request);
  if (origin.empty()) origin = LOCAL_ORIGIN;
  auto served = serve_asset(*runtime.context.asset_provider,
                            webkit_uri_scheme_request_get_uri(request), LOCAL_ORIGIN, origin);
  if (served) {
    finish_scheme_request(request, 200, served->mime_type, served->headers, served->body);
  } else {
    const std::string& text = served.error().text;
    finish_scheme_request(request, static_cast<unsigned>(served.error().status),
                          "text/plain; charset=utf-8", {},
                          {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }
}

}  // namespace

void register_own_origin(Runtime& runtime) {
  webkit_web_context_register_uri_scheme(runtime.web_context, OWN_SCHEME, on_request, &runtime,
                                         nullptr);
}

}  // namespace shellkit::detail
