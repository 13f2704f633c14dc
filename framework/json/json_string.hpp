#pragma once
// Writes a text as a JSON string literal, for answers to the page and the records sent to a provider.

#include <string>
#include <string_view>

namespace fw {

// The text in double quotes: ", \ and control characters escaped (\n, \t, \b, \f, \r, others as \u001f),
// everything else as UTF-8. An ill-formed byte becomes U+FFFD, so the result is always valid JSON.
std::string json_string(std::string_view text);

}  // namespace fw
