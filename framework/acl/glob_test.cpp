/*
 * Table-driven checks of glob_match: each case gives a pattern, a text and whether the whole text
 * matches, covering exact and case-sensitive matches, empty texts, repeated stars and stars that
 * must take a longer run.
 */
#include "framework/acl/glob.hpp"

#include <gtest/gtest.h>

namespace fw::acl {
namespace {

TEST(Glob, StarStandsForAnyRun) {
  struct Case {
    std::string_view pattern, text;
    bool match;
  };
  // In "a*b*c" against "abcbc" the first "c" ends the pattern with "bc" left over, so the last
  // star has to grow to "cb"; "*x" fails on "xxxxy" because the text must end with the pattern's
  // last character.
  const Case cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main2", false},
      {"main", "", false},
      {"*", "", true},
      {"*", "anything/at all", true},
      {"https://*", "https://quorvane.app/jobs?id=1", true},
      {"https://*", "https://", true},
      {"https://*", "http://x", false},
      {"http://*", "https://x", false},
      {"mailto:*", "mailto:a@b.c", true},
      {"tel:*", "file:///etc/passwd", false},
      {"tool-*", "tool-7", true},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "abcbc", true},
      {"a*b*c", "acb", false},
      {"**", "x", true},
      {"*.js", ".js", true},
      {"*x", "xxxxy", false},
      {"https://*", "https:/x", false},
      {"a*c", "abbbc", true},
      {"a*c", "ac", true},
      {"a*c", "acb", false},
      {"a*b*c", "axbxbc", true},
      {"a*b*c", "axcxb", false},
      {"tel:*", "TEL:1", false},
      {"mailto:*", "xmailto:a", false},
      {"ab", "ab", true},
      {"ab", "abc", false},
  };
  for (const Case& c : cases) EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

}  // namespace
}  // namespace fw::acl
