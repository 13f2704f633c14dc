#pragma once
// The completion page: what the browser shows once the provider has redirected it to the loopback listener
// that "start_server" started. Its script, right after "<head>", reports the address the browser was sent
// to, the redirect with its query, to the listener ("/cb", header "Full-Url"). The page is
// completion_page.html, compiled in by the build. Plain functions, safe from any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::sign_in {

// The text of completion_page.html after a line break, its script's host and port written "{host}" and
// "{port}".
std::string_view completion_page_html();

// The page as served for a request sent to `host` ("localhost" or "127.0.0.1") on the listener's `port`: the
// script reports to that same address.
std::string completion_page(std::string_view host, std::uint16_t port);

}  // namespace quorvane::sign_in
