/*
 * Turns a SchemeAnswer into a WebKit scheme response and reads a scheme request's Origin header.
 * The body is wrapped in a memory stream, then status, content type and headers are set before the
 * request is finished; each GObject made here is released as soon as the next object holds its own
 * reference.
 */
#include "shellkit/gtk/scheme_reply.hpp"

namespace shellkit::detail {

void finish_scheme_request(WebKitURISchemeRequest* request, const SchemeAnswer& answer) {
  const std::vector<std::uint8_t>& body = answer.body;
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, answer.status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
  SoupMessageHeaders* fields = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(fields, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, fields);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

std::string request_origin(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  // A request with no header map and one without an Origin header both give the empty string,
  // which callers take as no origin.
  return origin ? origin : "";
}

}  // namespace shellkit::detail
