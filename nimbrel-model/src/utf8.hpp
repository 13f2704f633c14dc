#pragma once
// Checks of UTF-8 text: where a well-formed sequence ends, whether a text is valid, and the text with
// every ill-formed byte replaced.

#include <cstddef>
#include <string>
#include <string_view>

namespace nimbrel_model {

// The length (1-4) of the well-formed UTF-8 sequence at text[pos], or 0 when it is ill-formed there.
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos);

bool is_valid_utf8(std::string_view text);

// The text with each ill-formed byte replaced by U+FFFD.
std::string utf8_lossy(std::string_view text);

}  // namespace nimbrel_model
