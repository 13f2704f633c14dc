/*
 * Decides what the loopback redirect listener does with the bytes of one connection: stop, report
 * the URL taken from a Full-Url header, or answer with the configured page after a script is
 * inserted after each "<head>". The inserted script makes the browser fetch "/cb" on the same host
 * and port, with its full location in the Full-Url header, and that second request is what becomes
 * a report. Header values are converted with lossy UTF-8 decoding before they are used.
 */
#include "framework/plugins/oauth/connection.hpp"

#include "framework/log/log.hpp"
#include "framework/plugins/oauth/request_head.hpp"

#include <fmt/format.h>

namespace fw::plugins::oauth {
namespace {

// Matched only as a prefix of the connection's bytes; cancel in the listener writes these same
// four bytes.
constexpr std::string_view kStopBytes("\x01\x03\x03\x07", 4);

// The bytes as UTF-8, each ill-formed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    // The lead byte sets the sequence length: ASCII takes 1, C2 to DF take 2, E0 to EF take 3 and
    // F0 to F4 take 4; continuation bytes, C0, C1 and F5 to FF get 0 because they never start a
    // well-formed sequence.
    std::size_t need = b0 < 0x80 ? 1 : b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3
                     : b0 >= 0xF0 && b0 <= 0xF4                  ? 4 : 0;
    // Starting at 1 means an invalid lead byte consumes only itself before one U+FFFD is written.
    std::size_t n = 1;  // bytes that still fit a well-formed sequence
    if (need > 1) {
      for (; n < need && pos + n < text.size(); ++n) {
        const auto b = static_cast<unsigned char>(text[pos + n]);
        unsigned char low = 0x80, high = 0xBF;
        // The narrowed second-byte ranges reject overlong forms after E0 and F0, surrogates after
        // ED, and values beyond U+10FFFF after F4.
        if (n == 1 && b0 == 0xE0) low = 0xA0;
        if (n == 1 && b0 == 0xED) high = 0x9F;
        if (n == 1 && b0 == 0xF0) low = 0x90;
        if (n == 1 && b0 == 0xF4) high = 0x8F;
        if (b < low || b > high) break;
      }
    }
    // A broken sequence becomes one U+FFFD for all the bytes that still fitted; for "\xE2\x82A", n
    // stops at 2 on 'A', so the output is U+FFFD followed by 'A'.
    if (need != 0 && n == need) {
      out.append(text.substr(pos, n));
    } else {
      out += "\xEF\xBF\xBD";
    }
    pos += n;
  }
  return out;
}

}  // namespace

// The doubled braces are fmt escapes that produce literal braces in the script.
std::string callback_script(std::string_view host, std::uint16_t port) {
  return fmt::format(R"(<script>fetch("http://{}:{}/cb",{{headers:{{"Full-Url":window.location.href}}}})</script>)",
                     host, port);
}

std::string page_reply(std::string_view page, std::string_view host, std::uint16_t port) {
  constexpr std::string_view kHead = "<head>";
  const std::string script = callback_script(host, port);
  std::string body;
  body.reserve(page.size() + script.size());
  std::size_t from = 0;
  // Text is copied up to and including each "<head>", then the script is added, so every
  // occurrence gets one; the match is case-sensitive, and a page without the tag is sent
  // unchanged.
  for (std::size_t at; (at = page.find(kHead, from)) != std::string_view::npos; from = at + kHead.size()) {
    body.append(page.substr(from, at + kHead.size() - from));
    body += script;
  }
  body.append(page.substr(from));
  // Content-Length counts the body after the script has been inserted.
  return fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\n\r\n{}", body.size(), body);
}

ConnectionOutcome handle_request(std::span<const char> buffer, std::uint16_t port, std::string_view page) {
  const std::string_view bytes(buffer.data(), buffer.size());
  // The stop bytes are not HTTP, so they are checked before the head is parsed.
  if (bytes.starts_with(kStopBytes)) return {ConnectionOutcome::Kind::Stop, {}, {}};

  RequestHead head;
  const HeadStatus status = parse_request_head(bytes, head);
  // The listener test expects a connection that is not a valid request to get no reply and the
  // listener to keep running.
  if (status == HeadStatus::Invalid || status == HeadStatus::TooManyHeaders) return {};

  if (head.path == "/exit") return {ConnectionOutcome::Kind::Stop, {}, {}};

  bool host_is_localhost = false;
  for (std::size_t i = 0; i < head.header_count; ++i) {
    const Header& header = head.headers[i];
    // Names are compared case-sensitively, so a lowercase "host" header is ignored; a Full-Url
    // header ends the loop at once, even with an empty value.
    if (header.name == "Host") host_is_localhost = utf8_lossy(header.value).starts_with("localhost");
    if (header.name == "Full-Url") return {ConnectionOutcome::Kind::Report, utf8_lossy(header.value), {}};
  }

  // A "/cb" request without Full-Url is only logged; it still gets the page.
  if (head.path == "/cb")
    fw::log::error(kListenerTarget,
                   "Client fetched callback path but the request didn't contain the expected header.");

  return {ConnectionOutcome::Kind::Nothing, {}, page_reply(page, host_is_localhost ? "localhost" : "127.0.0.1", port)};
}

}  // namespace fw::plugins::oauth
