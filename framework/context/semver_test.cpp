#include "framework/context/semver.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(SemVer, ReadsValidVersions) {
  struct Case {
    std::string_view text;
    SemVer version;
  };
  const Case cases[] = {
      {"1.0.0", {1, 0, 0, "", ""}},
      {"0.10.200", {0, 10, 200, "", ""}},
      {"2.1.3-rc.1", {2, 1, 3, "rc.1", ""}},
      {"2.1.3+build.5", {2, 1, 3, "", "build.5"}},
      {"1.0.0-alpha-1.0+001", {1, 0, 0, "alpha-1.0", "001"}},
      {"18446744073709551615.0.0", {18446744073709551615ull, 0, 0, "", ""}},
  };
  for (const Case& c : cases) {
    auto version = parse_semver(c.text);
    ASSERT_TRUE(version.ok()) << c.text;
    EXPECT_EQ(*version, c.version) << c.text;
    EXPECT_EQ(version->to_string(), c.text);
  }
}

TEST(SemVer, RefusesInvalidVersions) {
  for (std::string_view text :
       {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.00.0", "1.0.x", "v1.0.0", " 1.0.0", "1.0.0-", "1.0.0+", "1.0.0-01",
        "1.0.0-a..b", "1.0.0-a_b", "-1.0.0", "18446744073709551616.0.0"}) {
    auto version = parse_semver(text);
    ASSERT_FALSE(version.ok()) << text;
    EXPECT_TRUE(version.error().starts_with("invalid semantic version \"" + std::string(text) + "\""));
  }
}

}  // namespace
}  // namespace fw
