/*
 * Cuts query text into key/value pieces and decodes form-encoded text. split_query only cuts and
 * returns views into its input, so callers decode each key and value with form_decode afterwards.
 */
#include "nimbrel-model/src/form_decode.hpp"

#include "base/text/percent_encoding.hpp"

#include <algorithm>

namespace nimbrel_model {

std::string form_decode(std::string_view text) {
  std::string spaced(text);
  // '+' is replaced before percent decoding, so an encoded "%2B" still comes out as a literal '+'
  // rather than a space.
  std::replace(spaced.begin(), spaced.end(), '+', ' ');
  return base::text::percent_decode(spaced);
}

std::vector<std::pair<std::string_view, std::string_view>> split_query(std::string_view query) {
  std::vector<std::pair<std::string_view, std::string_view>> pairs;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    // With no '&' left, the last piece is taken and the query becomes empty, which ends the loop.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // Empty pieces from "&&" or a leading or trailing '&' are skipped, so "a=1&&b" gives ("a","1")
    // and ("b","").
    if (piece.empty()) continue;
    // Only the first '=' splits the piece: "a=b=c" gives the key "a" and the value "b=c".
    const std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos)
      pairs.emplace_back(piece, std::string_view());
    else
      pairs.emplace_back(piece.substr(0, eq), piece.substr(eq + 1));
  }
  return pairs;
}

}  // namespace nimbrel_model
