#pragma once
// The diagnostic form of a text, as log lines and error texts show a value: in double quotes, with
// backslashes, double quotes and control characters escaped ("C:\\Users\\me", "a\nb", "\u{1b}").

#include <string>
#include <string_view>

namespace base::text {

// ", \ and control characters escaped (\n, \r, \t, \0, others and DEL as \u{1b}); ill-formed UTF-8 shown as
// U+FFFD.
std::string debug_quoted(std::string_view text);

}  // namespace base::text
