/*
 * Checks the window permissions that acl_table() returns against an expected list kept in this
 * file. It covers the commands allowed for the window "main", each as one local grant with no
 * scope, the refusals around them, the opener's single URL scope, and the sixteen permission
 * manifests with their sizes and default sets. The expected names come from kGranted through
 * granted_names(), so the test that compares names and the test that looks each one up share one
 * source.
 */
#include "src/context/app_context.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace quorvane {
namespace {

// The commands granted to the window "main", by plug-in.
const std::vector<std::pair<std::string, std::vector<std::string>>> kGranted = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "version", "framework_version"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"haptics", {"impact_feedback", "notification_feedback", "selection_feedback", "vibrate"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"log", {"log"}},
    {"menu",
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"os", {"arch", "exe_extension", "family", "locale", "os_type", "platform", "version"}},
    {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"resources", {"close"}},
    {"store",
     {"clear", "delete", "entries", "get", "get_store", "has", "keys", "length", "load", "reload", "reset", "save",
      "set", "values"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu", "set_show_menu_on_left_click",
      "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window",
     {"available_monitors",
      "current_monitor",
      "cursor_position",
      "get_all_windows",
      "inner_position",
      "inner_size",
      "internal_toggle_maximize",
      "is_always_on_top",
      "is_closable",
      "is_decorated",
      "is_enabled",
      "is_focused",
      "is_fullscreen",
      "is_maximizable",
      "is_maximized",
      "is_minimizable",
      "is_minimized",
      "is_resizable",
      "is_visible",
      "monitor_from_point",
      "outer_position",
      "outer_size",
      "primary_monitor",
      "scale_factor",
      "theme",
      "title"}},
};

// Builds "plugin:<plug-in>|<command>" for each row, e.g. "plugin:log|log", and sorts byte by byte,
// since allowed() is compared in that order; sorting also moves "plugin:app|framework_version"
// ahead of "plugin:app|identifier", though kGranted lists it last.
std::vector<std::string> granted_names() {
  std::vector<std::string> names;
  for (const auto& [plugin, commands] : kGranted)
    for (const auto& command : commands) names.push_back("plugin:" + plugin + "|" + command);
  std::sort(names.begin(), names.end());
  return names;
}

// The list must match entry for entry, so a grant added to the table without a row in kGranted, or
// a change of order, fails here; 116 is the sum of the fourteen plug-in lists, from 26 window
// commands down to one each for log and resources.
TEST(AclTable, GrantsExactlyThe116CommandsSortedByName) {
  const fw::Acl acl = acl_table();
  std::vector<std::string> names;
  for (const auto& entry : acl.allowed()) names.emplace_back(entry.command);
  EXPECT_EQ(names, granted_names());
  EXPECT_EQ(names.size(), 116u);
  EXPECT_TRUE(acl.denied().empty());
}

// The ASSERTs stop at the first entry with a different number of grants or windows, before
// indexing into them.
TEST(AclTable, EveryGrantIsLocalForTheMainWindowWithoutScope) {
  const fw::Acl acl = acl_table();
  for (const auto& entry : acl.allowed()) {
    ASSERT_EQ(entry.grants.size(), 1u) << entry.command;
    const fw::acl::Grant& grant = entry.grants[0];
    EXPECT_TRUE(grant.local);
    ASSERT_EQ(grant.windows.size(), 1u);
    EXPECT_EQ(grant.windows[0], "main");
    EXPECT_TRUE(grant.webviews.empty());
  }
}

TEST(AclTable, LetsTheMainWindowCallEveryGrantedCommand) {
  const fw::Acl acl = acl_table();
  for (const std::string& name : granted_names()) {
    // The window label is passed for both label arguments and the call is marked local, the case
    // the grants describe; any name that finds no grant is printed.
    EXPECT_NE(acl.find_grant(name, "main", "main", true), nullptr) << name;
  }
}

TEST(AclTable, RefusesWhatIsNotGranted) {
  const fw::Acl acl = acl_table();
  struct Case {
    std::string command, window;
    bool local;
  };
  // Near misses of the grants: other commands of granted plug-ins, every command of the oauth
  // plug-in, which has a manifest but no grant, a granted command from another window or from
  // "Main" in another case, a granted command made non-local, and a command name differing only in
  // case.
  const Case cases[] = {
      {"plugin:os|hostname", "main", true},
      {"plugin:opener|open_path", "main", true},
      {"plugin:window|set_title", "main", true},
      {"plugin:window|close", "main", true},
      {"plugin:webview|set_webview_zoom", "main", true},
      {"plugin:app|app_show", "main", true},
      {"plugin:oauth|start", "main", true},
      {"plugin:oauth|cancel", "main", true},
      {"plugin:oauth|anything", "main", true},
      {"plugin:store|load", "other", true},
      {"plugin:store|load", "Main", true},
      {"plugin:log|log", "main", false},
      {"plugin:store|Load", "main", true},
      {"plugin:nothing|here", "main", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(acl.find_grant(c.command, c.window, c.window, c.local), nullptr) << c.command << " from " << c.window;
  }
}

TEST(AclTable, ScopesTheOpenerToMailTelephoneAndWebAddresses) {
  const fw::Acl acl = acl_table();
  ASSERT_EQ(acl.scopes().size(), 1u);
  const fw::acl::GlobalScope* scope = acl.global_scope("opener");
  ASSERT_NE(scope, nullptr);
  EXPECT_EQ(std::vector<std::string_view>(scope->allow_urls.begin(), scope->allow_urls.end()),
            (std::vector<std::string_view>{"mailto:*", "tel:*", "http://*", "https://*"}));
  EXPECT_TRUE(scope->deny_urls.empty());
  for (const char* url : {"https://quorvane.app/jobs", "http://example.com", "mailto:team@quorvane.app", "tel:+4930"})
    EXPECT_TRUE(scope->admits(url)) << url;
  for (const char* url : {"file:///etc/passwd", "/etc/passwd", "javascript:alert(1)", "ftp://x", "HTTPS://x", ""})
    EXPECT_FALSE(scope->admits(url)) << url;
}

// The manifests come in key order, where "core" sorts before "core:app" as its prefix, so index 10
// is haptics and index 13 is opener; the counts add up to 383 permissions.
TEST(AclTable, CarriesTheSixteenManifests) {
  const fw::Acl acl = acl_table();
  std::vector<std::string_view> keys;
  std::vector<std::size_t> counts;
  for (const auto& manifest : acl.manifests()) {
    keys.push_back(manifest.key);
    counts.push_back(manifest.permissions.size());
  }
  EXPECT_EQ(keys, (std::vector<std::string_view>{"core", "core:app", "core:event", "core:image", "core:menu",
                                                 "core:path", "core:resources", "core:tray", "core:webview",
                                                 "core:window", "haptics", "log", "oauth", "opener", "os", "store"}));
  EXPECT_EQ(counts, (std::vector<std::size_t>{0, 28, 8, 10, 44, 16, 2, 22, 36, 152, 8, 2, 4, 7, 16, 28}));
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), std::size_t{0}), 383u);

  const auto& core = acl.manifests()[0];
  // The core manifest holds no permissions of its own but a default set naming nine other core
  // defaults, compared in the order listed rather than sorted.
  EXPECT_EQ(std::vector<std::string_view>(core.default_set.begin(), core.default_set.end()),
            (std::vector<std::string_view>{"core:path:default", "core:event:default", "core:window:default",
                                           "core:webview:default", "core:app:default", "core:image:default",
                                           "core:resources:default", "core:menu:default", "core:tray:default"}));
  const auto& opener = acl.manifests()[13];
  EXPECT_EQ(opener.key, "opener");
  EXPECT_EQ(opener.default_set.size(), 3u);
  EXPECT_EQ(opener.permissions.back().identifier, "allow-default-urls");
  EXPECT_EQ(acl.manifests()[10].default_set.size(), 0u);  // haptics has no default set
}

}  // namespace
}  // namespace quorvane
