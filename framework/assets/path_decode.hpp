#pragma once
// Turns a request path as the web view sends it into text: percent-decoding, then UTF-8 checking in
// which every invalid sequence becomes the replacement character U+FFFD.

#include <string>
#include <string_view>

namespace fw::assets {

// "%2E" → "."; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace fw::assets
