#pragma once
// Control characters made visible, so that a text written into a log line can neither end the line, nor
// begin a new one, nor send the terminal a command: line feed, carriage return and NUL as "\n", "\r" and
// "\0", every other C0 control, DEL and the C1 controls (U+0080 to U+009F) as "\u{1b}" and the like, and
// a byte that is not part of well-formed UTF-8 as "\x{9b}". Tab and all other text stay as they are.

#include <string>
#include <string_view>

namespace base::log {

// Appends `text` to `out` with its control characters made visible.
void append_visible(std::string& out, std::string_view text);

}  // namespace base::log
