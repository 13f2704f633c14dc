#pragma once
// Turns a reply body into text: decoded by the character set that the reply's Content-Type declares, UTF-8
// when it declares none or one that is not known. Byte sequences that are invalid in that character set
// become U+FFFD; a leading UTF-8 byte-order mark is dropped.

#include <string>
#include <string_view>

namespace nimbrel_network {

std::string body_text(std::string_view body, std::string_view content_type);

// The "charset" parameter of a Content-Type value, lower-cased and unquoted; empty when there is none.
std::string declared_charset(std::string_view content_type);

}  // namespace nimbrel_network
