#pragma once
// UTF-8 checks for text that arrives as bytes (request paths, header values, JSON strings, query values):
// where a well-formed sequence ends, whether a whole text is valid, and the text made valid.

#include <cstddef>
#include <string>
#include <string_view>

namespace base::text {

// The length (1-4) of the well-formed UTF-8 sequence at text[pos], or 0 when it is ill-formed there.
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos);

bool is_valid_utf8(std::string_view text);

// Valid UTF-8 unchanged; each maximal ill-formed subsequence (Unicode's recommended practice) replaced by
// U+FFFD ("\xEF\xBF\xBD").
std::string utf8_lossy(std::string_view text);

}  // namespace base::text
