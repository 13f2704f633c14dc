#pragma once
// Percent-encoding of bytes in addresses (RFC 3986): writing values into a URL and reading a request path
// back into bytes.

#include <string>
#include <string_view>

namespace base::text {

// Every byte outside the unreserved set (letters, digits, "-", ".", "_", "~") and outside `also_plain` as
// %XX (upper-case hex).
std::string percent_encode(std::string_view bytes, std::string_view also_plain = {});

// "%2E" → "."; a "%" not followed by two hex digits stays as it is. The result is bytes, not checked for
// UTF-8.
std::string percent_decode(std::string_view text);

}  // namespace base::text
