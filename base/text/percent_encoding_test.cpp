/*
 * Tests that decoding turns only well-formed %XX escapes into bytes, whichever case the hex digits
 * are in. Also tests that encoding escapes everything outside the unreserved set and the extra
 * plain bytes, and that each encoded result decodes back to its input.
 */
#include "base/text/percent_encoding.hpp"

#include <gtest/gtest.h>

namespace base::text {
namespace {

TEST(PercentEncoding, DecodesValidEscapesOnly) {
  // "%%41" shows that a failed escape uses up only its "%"; the next "%" still starts a valid
  // escape.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index%2Ehtml", "/index.html"},
      {"%2e%2E", ".."},
      {"%41%62", "Ab"},
      {"100%", "100%"},
      {"%4", "%4"},
      {"%zz1", "%zz1"},
      {"%%41", "%A"},
      {"a%20b", "a b"},
      {"%E2%82%AC", "\xE2\x82\xAC"},
      {"%FF", "\xFF"},
      {"%00", std::string_view("\0", 1)},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(percent_decode(in), out) << in;
}

TEST(PercentEncoding, EncodesAllButTheUnreservedAndTheGivenBytes) {
  struct Case {
    std::string_view bytes, also_plain, encoded;
  };
  const Case cases[] = {
      {"AZaz09-._~", "", "AZaz09-._~"},
      {"a b+c/d?e=f&g", "", "a%20b%2Bc%2Fd%3Fe%3Df%26g"},
      {"/tmp/a b/é", "/", "/tmp/a%20b/%C3%A9"},
      {std::string_view("\0\xFF", 2), "", "%00%FF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(percent_encode(c.bytes, c.also_plain), c.encoded) << c.bytes;
    // Round trip: decoding the encoded form must give back the original bytes, NUL and 0xFF
    // included.
    EXPECT_EQ(percent_decode(c.encoded), c.bytes);
  }
}

}  // namespace
}  // namespace base::text
