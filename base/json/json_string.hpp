#pragma once
// The program's one way of writing a text as a JSON string literal: answers to the page, events, store files and
// the records sent to a provider all quote their texts here (JsonWriter too).

#include <string>
#include <string_view>

namespace base {

// The text in double quotes: ", \ and control characters escaped (\n, \t, \b, \f, \r, others as \u001f),
// everything else as UTF-8. An ill-formed byte becomes U+FFFD, so the result is always valid JSON.
std::string json_string(std::string_view text);

// The same literal, added to the end of `out`.
void append_json_string(std::string& out, std::string_view text);

}  // namespace base
