/*
 * Checks to_string on versions with and without pre-release and build parts, including the largest
 * 64-bit major.
 */
#include "framework/context/semver.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(SemVer, WritesItsText) {
  struct Case {
    SemVer version;
    std::string_view text;
  };
  // A pre-release with hyphens of its own is written unchanged: "1.0.0-alpha-1.0+001".
  const Case cases[] = {
      {{1, 0, 0, "", ""}, "1.0.0"},
      {{0, 10, 200, "", ""}, "0.10.200"},
      {{2, 1, 3, "rc.1", ""}, "2.1.3-rc.1"},
      {{2, 1, 3, "", "build.5"}, "2.1.3+build.5"},
      {{1, 0, 0, "alpha-1.0", "001"}, "1.0.0-alpha-1.0+001"},
      {{18446744073709551615ull, 0, 0, "", ""}, "18446744073709551615.0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.version.to_string(), c.text);
}

}  // namespace
}  // namespace fw
