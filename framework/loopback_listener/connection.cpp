/*
 * Turns the bytes of one connection into an outcome. The stop prefix is checked first, then the
 * request head is parsed and "/exit" stops. Otherwise the headers decide: a "Full-Url" header is
 * reported, and the Host header picks the name the page is written for. A callback path without
 * that header is logged and still gets the page.
 */
#include "framework/loopback_listener/connection.hpp"

#include "base/log/log.hpp"
#include "base/text/utf8.hpp"
#include "framework/loopback_listener/request_head.hpp"

#include <fmt/format.h>

namespace fw::loopback_listener {
namespace {

constexpr std::string_view kStopBytes("\x01\x03\x03\x07", 4);

}  // namespace

std::string page_reply(std::string_view page) {
  return fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\n\r\n{}", page.size(), page);
}

ConnectionOutcome handle_request(std::span<const char> buffer, std::uint16_t port, const PageWriter& page) {
  const std::string_view bytes(buffer.data(), buffer.size());
  // Checked before parsing, so the prefix stops the listener even when a valid request follows it.
  if (bytes.starts_with(kStopBytes)) return {ConnectionOutcome::Kind::Stop, {}, {}};

  RequestHead head;
  const HeadStatus status = parse_request_head(bytes, head);
  // Any other status, including a head cut short by the buffer, goes on with the headers parsed so
  // far.
  if (status == HeadStatus::Invalid || status == HeadStatus::TooManyHeaders) return {};

  if (head.path == "/exit") return {ConnectionOutcome::Kind::Stop, {}, {}};

  bool host_is_localhost = false;
  for (std::size_t i = 0; i < head.header_count; ++i) {
    const Header& header = head.headers[i];
    // Names match case-sensitively. A later Host overrides an earlier one, and lossy conversion
    // means a leading ill-formed byte prevents a match.
    if (header.name == "Host") host_is_localhost = base::text::utf8_lossy(header.value).starts_with("localhost");
    // The first Full-Url returns at once, before any later Host header or the "/cb" log.
    if (header.name == "Full-Url") return {ConnectionOutcome::Kind::Report, base::text::utf8_lossy(header.value), {}};
  }

  if (head.path == "/cb")
    base::log::error(kListenerTarget,
                     "Client fetched callback path but the request didn't contain the expected header.");

  return {ConnectionOutcome::Kind::Nothing, {}, page_reply(page(host_is_localhost ? "localhost" : "127.0.0.1", port))};
}

}  // namespace fw::loopback_listener
