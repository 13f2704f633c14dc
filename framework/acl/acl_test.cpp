/*
 * Checks the Acl built by fixture_acl against expected values: the sorted allowed and denied
 * command names, grant decisions by command, window, web view and origin, the global scopes, and
 * the manifests it carries. Each test builds a fresh Acl from the fixture, so every expectation
 * depends on that fixture's permission data.
 */
#include "framework/acl/acl.hpp"

#include <gtest/gtest.h>

namespace fw::acl {
Acl fixture_acl();

namespace {

TEST(Acl, ResolvesDefaultSetsIntoSortedCommands) {
  const Acl acl = fixture_acl();
  std::vector<std::string_view> allowed, denied;
  for (const auto& entry : acl.allowed()) allowed.push_back(entry.command);
  for (const auto& entry : acl.denied()) denied.push_back(entry.command);
  // The names are in byte order, which find_grant's binary search relies on; demo|erase sits in
  // both tables.
  EXPECT_EQ(allowed, (std::vector<std::string_view>{"plugin:demo|erase", "plugin:demo|read", "plugin:things|count"}));
  EXPECT_EQ(denied, (std::vector<std::string_view>{"plugin:demo|erase"}));
}

TEST(Acl, DecidesByCommandWindowWebViewAndOrigin) {
  const Acl acl = fixture_acl();
  struct Case {
    std::string_view command, window, webview;
    bool local, granted;
  };
  // The rows trace each path of find_grant: the denial check, the exact and case-sensitive name
  // search (a trailing space misses), the local flag, and a match through either the window
  // patterns or the web-view patterns of any grant.
  const Case cases[] = {
      {"plugin:things|count", "main", "main", true, true},
      {"plugin:things|count", "other", "other", true, false},  // another window
      {"plugin:things|count", "main", "main", false, false},   // not the application's own page
      {"plugin:things|reset", "main", "main", true, false},    // not granted
      {"plugin:demo|write", "main", "main", true, false},
      {"plugin:demo|erase", "main", "main", true, false},  // granted and denied
      {"plugin:demo|read", "main", "main", true, true},
      {"plugin:demo|read", "tool-3", "x", true, true},  // second capability, window pattern
      {"plugin:demo|read", "x", "panel", true, true},   // second capability, web-view pattern
      {"plugin:demo|read", "tool", "x", true, false},
      {"plugin:Demo|read", "main", "main", true, false},  // names are case-sensitive
      {"plugin:demo|read ", "main", "main", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " from " + std::string(c.window));
    EXPECT_EQ(acl.find_grant(c.command, c.window, c.webview, c.local) != nullptr, c.granted);
  }
}

TEST(Acl, CarriesGlobalScopes) {
  const Acl acl = fixture_acl();
  // A plug-in whose permissions carry no scope gets no GlobalScope entry, so the lookup returns
  // nullptr.
  EXPECT_EQ(acl.global_scope("things"), nullptr);
  const GlobalScope* scope = acl.global_scope("demo");
  ASSERT_NE(scope, nullptr);
  EXPECT_EQ(std::vector<std::string_view>(scope->allow_urls.begin(), scope->allow_urls.end()),
            (std::vector<std::string_view>{"https://*", "mailto:*"}));
  EXPECT_TRUE(scope->admits("https://quorvane.app/"));
  EXPECT_TRUE(scope->admits("mailto:team@quorvane.app"));
  EXPECT_FALSE(scope->admits("https://evil.example/x"));
  EXPECT_FALSE(scope->admits("file:///etc/passwd"));
}

TEST(Acl, CarriesTheManifests) {
  const Acl acl = fixture_acl();
  std::vector<std::pair<std::string_view, std::size_t>> manifests;
  for (const Manifest& m : acl.manifests()) manifests.emplace_back(m.key, m.permissions.size());
  // Manifests come out sorted by key, and each command yields an allow- and a deny- permission
  // before the declared ones, so demo's list starts with the pair for erase.
  EXPECT_EQ(manifests,
            (std::vector<std::pair<std::string_view, std::size_t>>{{"core", 0}, {"core:things", 4}, {"demo", 7}}));
  const Manifest& demo = acl.manifests()[2];
  EXPECT_EQ(demo.permissions[0].identifier, "allow-erase");
  EXPECT_EQ(demo.permissions[1].identifier, "deny-erase");
  EXPECT_EQ(demo.permissions[1].deny_commands[0], "erase");
  EXPECT_EQ(demo.permissions[6].identifier, "allow-links");
  EXPECT_EQ(demo.default_set.size(), 3u);
}

}  // namespace
}  // namespace fw::acl
