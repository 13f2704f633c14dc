#pragma once
// Decoding of URL query (form) text: "+" is a space, then "%XX" escapes become bytes; a "%" that is not
// followed by two hexadecimal digits stays as it is.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nimbrel_model {

// The decoded bytes (not checked for UTF-8).
std::string form_decode(std::string_view text);

// The query split at "&" into key and value (at each piece's first "="; no "=" gives an empty value),
// undecoded; empty pieces are left out.
std::vector<std::pair<std::string_view, std::string_view>> split_query(std::string_view query);

}  // namespace nimbrel_model
