// Every request of the kit's own origin is served from the context's asset provider.

#include "shellkit/access/caller.hpp"
#include "shellkit/assets/serve_asset.hpp"
#include "shellkit/kit/runtime.hpp"

namespace shellkit::detail {

// Only the document of the requesting window may read a file across origins: a frame of another
// origin inside it may not.
SchemeAnswer Runtime::serve_own_origin(std::string_view uri, std::string_view window_origin) {
  auto served = serve_asset(*context.asset_provider, uri, LOCAL_ORIGIN, window_origin);
  if (served) {
    return {200, std::move(served->mime_type), std::move(served->headers),
            std::move(served->body)};
  }
  const std::string& text = served.error().text;
  return {static_cast<unsigned>(served.error().status), "text/plain; charset=utf-8", {},
          std::vector<std::uint8_t>(text.begin(), text.end())};
}

}  // namespace shellkit::detail
