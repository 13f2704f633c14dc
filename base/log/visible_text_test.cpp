#include "base/log/visible_text.hpp"

#include <gtest/gtest.h>

namespace base::log {
namespace {

// Starting from "<" shows that append_visible appends to what the string already holds; the empty
// case then gives just "<".
std::string visible(std::string_view text) {
  std::string out = "<";
  append_visible(out, text);
  return out;
}

TEST(VisibleText, EscapesControlCharactersAndLeavesTheRest) {
  struct Case {
    std::string_view text;
    std::string_view shown;
  };
  // A cut-off sequence such as "\xe2\x82" comes out one byte at a time, as \x{e2}\x{82}.
  const Case cases[] = {
      {"Set up data store.", "<Set up data store."},
      {"\"C:\\\\x\" {} %s \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
       "<\"C:\\\\x\" {} %s \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"tab\tstays", "<tab\tstays"},
      {"a\nb\r\nc", "<a\\nb\\r\\nc"},
      {std::string_view("nul\0end", 7), "<nul\\0end"},
      {"\x1b[31mred\x1b[0m", "<\\u{1b}[31mred\\u{1b}[0m"},
      {"\x1b]0;title\x07", "<\\u{1b}]0;title\\u{7}"},
      {"\x01\x08\x0b\x0c\x1f\x7f", "<\\u{1}\\u{8}\\u{b}\\u{c}\\u{1f}\\u{7f}"},
      // C1 controls (U+0080..U+009F), CSI among them; U+00A0 is no control.
      {"\xc2\x80\xc2\x9b"
       "31m\xc2\x9f\xc2\xa0",
       "<\\u{80}\\u{9b}31m\\u{9f}\xc2\xa0"},
      // Bytes outside well-formed UTF-8, a raw 8-bit CSI among them.
      {"\x9b"
       "31m \xff \xc3",
       "<\\x{9b}31m \\x{ff} \\x{c3}"},
      {"\xe2\x82", "<\\x{e2}\\x{82}"},
      {"", "<"},
  };
  // The expected text is streamed on failure so that the failing row can be found.
  for (const Case& c : cases) EXPECT_EQ(visible(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace base::log
