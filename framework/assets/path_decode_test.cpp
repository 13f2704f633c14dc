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

TEST(PathDecode, ReplacesInvalidUtf8WithTheReplacementCharacter) {
  const std::string r = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"plain/path", "plain/path"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80 \xC3\xA9", "\xE2\x82\xAC \xF0\x9F\x98\x80 \xC3\xA9"},
      {"a\xFF" "b", "a" + r + "b"},
      {"\xC0\xAF", r + r},                 // overlong
      {"\xED\xA0\x80", r + r + r},         // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r}, // above U+10FFFF
      {"\xE2\x82", r},                     // cut short at the end
      {"\xE2\x82x", r + "x"},              // cut short before an ASCII byte
      {"\xF0\x9F\x98", r},
      {"\x80\x80", r + r},                 // continuation bytes alone
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(utf8_lossy(in), out);
}

}  // namespace
}  // namespace fw::assets
