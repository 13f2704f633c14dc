/*
 * Builds PreparedRequest values: the two factories set the method, the URL and, for POST, the JSON
 * body with its content type, and header() appends headers in the order they will be sent. A value
 * holding CR, LF or NUL is dropped, and only the first such refusal is written to defect; later
 * valid headers are still appended.
 */
#include "nimbrel-network/src/prepared_request.hpp"

#include <fmt/format.h>

namespace nimbrel_network {

PreparedRequest PreparedRequest::get(std::string url) {
  PreparedRequest request;
  request.method = "GET";
  request.url = std::move(url);
  return request;
}

PreparedRequest PreparedRequest::post_json(std::string url, std::string json) {
  PreparedRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.body = std::move(json);
  request.headers.emplace_back("Content-Type", "application/json");
  return request;
}

PreparedRequest& PreparedRequest::header(std::string name, std::string value) {
  if (!is_valid_header_value(value)) {
    // The value itself is left out of the text: it is often a credential.
    if (defect.empty())
      defect = fmt::format("builder error: invalid value for header \"{}\" (it holds CR, LF or NUL)", name);
    return *this;
  }
  headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

bool is_valid_header_value(std::string_view value) {
  // The explicit length of 3 keeps the NUL in the search set; a plain literal would end the view
  // at it.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace nimbrel_network
