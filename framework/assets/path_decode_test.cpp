/*
 * Checks percent_decode on valid escapes, on a lone or malformed "%", and on escapes that decode
 * to non-UTF-8 bytes or NUL, which come out as raw bytes.
 */
#include "framework/assets/path_decode.hpp"

#include <gtest/gtest.h>

namespace fw::assets {
namespace {

TEST(PathDecode, PercentDecodesValidEscapesOnly) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index%2Ehtml", "/index.html"}, {"%2e%2E", ".."},   {"%41%62", "Ab"}, {"100%", "100%"},
      {"%4", "%4"},                     {"%zz1", "%zz1"},   {"%%41", "%A"},   {"a%20b", "a b"},
      {"%E2%82%AC", "\xE2\x82\xAC"},    {"%FF", "\xFF"},    {"%00", std::string_view("\0", 1)},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(percent_decode(in), out) << in;
}

}  // namespace
}  // namespace fw::assets
