#pragma once
// A provider request built by its caller but not yet sent: method, absolute URL, headers and an optional
// body. A request that could not be formed (a header value that is not a valid header value) is still a
// PreparedRequest; it carries the reason, and sending it fails without anything leaving the host.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nimbrel_network {

struct PreparedRequest {
  std::string method;                                        // "GET", "POST"
  std::string url;                                           // absolute
  std::vector<std::pair<std::string, std::string>> headers;  // in the order they are sent
  std::optional<std::string> body;
  std::string defect;  // why the request could not be formed; empty when it is sendable

  static PreparedRequest get(std::string url);
  // A POST whose body is the given JSON text, with "Content-Type: application/json".
  static PreparedRequest post_json(std::string url, std::string json);

  // Adds a header. A value holding CR, LF or NUL would let its content inject headers of its own into the
  // request, so such a value is not added: the request records the defect instead.
  PreparedRequest& header(std::string name, std::string value);
};

// True when `value` may stand as a header value: it holds no CR, LF or NUL.
bool is_valid_header_value(std::string_view value);

}  // namespace nimbrel_network
