/*
 * Splits an absolute URL into a lower-cased scheme, a lower-cased host, an optional port and a
 * path that starts with "/", and writes it back. Each refusal quotes the whole input and gives the
 * reason.
 */
#include "framework/context/url.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace fw {

std::string Url::to_string() const {
  std::string out = scheme + "://" + host;
  if (port) out += fmt::format(":{}", *port);
  return out + path;
}

base::Result<Url, std::string> parse_url(std::string_view text) {
  const auto invalid = [text](std::string_view why) {
    return base::err(fmt::format("invalid URL \"{}\": {}", text, why));
  };
  Url url;
  const std::size_t colon = text.find("://");
  // colon 0 means an empty scheme, as in "://x"; past this check, scheme[0] exists.
  if (colon == std::string_view::npos || colon == 0) return invalid("expected scheme://host");
  url.scheme = std::string(text.substr(0, colon));
  if (!std::isalpha(static_cast<unsigned char>(url.scheme[0])) ||
      !std::all_of(url.scheme.begin(), url.scheme.end(),
                   [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; })) {
    return invalid("bad scheme");
  }
  std::transform(url.scheme.begin(), url.scheme.end(), url.scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

  std::string_view rest = text.substr(colon + 3);
  const std::size_t path_start = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, path_start);
  url.path = path_start == std::string_view::npos ? "/" : std::string(rest.substr(path_start));
  if (url.path.front() != '/') url.path = "/" + url.path;
  if (authority.find('@') != std::string_view::npos) return invalid("user information is not supported");

  // The last colon marks the port, except when the authority holds "]", so that colons in a
  // bracketed address are not read as one.
  if (const std::size_t port_colon = authority.rfind(':');
      port_colon != std::string_view::npos && authority.find(']') == std::string_view::npos) {
    const std::string_view digits = authority.substr(port_colon + 1);
    std::uint16_t port = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return invalid("bad port");
    url.port = port;
    authority = authority.substr(0, port_colon);
  }
  if (authority.empty()) return invalid("empty host");
  if (authority.find_first_of(" \t\r\n<>\"\\^`{|}") != std::string_view::npos) return invalid("bad host");
  url.host = std::string(authority);
  std::transform(url.host.begin(), url.host.end(), url.host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return url;
}

}  // namespace fw
