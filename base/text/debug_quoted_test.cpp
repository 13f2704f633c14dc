/*
 * Compares debug_quoted with its expected quoted form for a table of texts: paths with
 * backslashes, embedded quotes, control characters, accented text and an ill-formed byte.
 */
#include "base/text/debug_quoted.hpp"

#include <gtest/gtest.h>

namespace base::text {
namespace {

TEST(DebugQuoted, EscapesLikeADiagnosticString) {
  // In "bad\xFF", the lone 0xFF byte is expected to turn into EF BF BD, the UTF-8 form of U+FFFD.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/root/.local/share/com.quorvane.app", "\"/root/.local/share/com.quorvane.app\""},
      {"C:\\Users\\me\\AppData\\Local\\com.quorvane.app",
       "\"C:\\\\Users\\\\me\\\\AppData\\\\Local\\\\com.quorvane.app\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\nb\tc\x01", "\"a\\nb\\tc\\u{1}\""},
      {"dé", "\"dé\""},
      {std::string_view("\0\r\x1b\x7f", 4), "\"\\0\\r\\u{1b}\\u{7f}\""},
      {"bad\xFF", "\"bad\xEF\xBF\xBD\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(debug_quoted(text), quoted);
}

}  // namespace
}  // namespace base::text
