// Feeds arbitrary bytes to the request-head parser and to the listener's handling of one connection, the
// bytes placed in a cleared read buffer as the listener places them.

#include "base/testing/fuzz_check.hpp"
#include "framework/loopback_listener/connection.hpp"
#include "framework/loopback_listener/request_head.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

using namespace fw::loopback_listener;

using base::testing::check;

namespace {

// Whether `part` lies inside `whole`.
bool inside(std::string_view part, std::string_view whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  RequestHead head;
  const HeadStatus status = parse_request_head(bytes, head);
  check(head.header_count <= kMaxHeaders);
  check(inside(head.method, bytes) && inside(head.path, bytes));
  for (std::size_t i = 0; i < head.header_count; ++i) {
    check(!head.headers[i].name.empty());
    check(inside(head.headers[i].name, bytes) && inside(head.headers[i].value, bytes));
  }
  if (status == HeadStatus::Complete) check(!head.path.empty() && head.minor_version >= 0);

  std::array<char, kReadBufferSize> buffer{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), buffer.size()), buffer.begin());
  const auto page = [](std::string_view host, std::uint16_t port) {
    return "\n<html><head><title>" + std::string(host) + ":" + std::to_string(port) + "</title></head></html>\n";
  };
  const ConnectionOutcome outcome = handle_request(buffer, 8000, page);
  if (!outcome.reply.empty()) {
    check(outcome.kind == ConnectionOutcome::Kind::Nothing);
    check(outcome.reply.starts_with("HTTP/1.1 200 OK\r\nContent-Length: "));
  }
  return 0;
}
