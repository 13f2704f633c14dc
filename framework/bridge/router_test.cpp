/*
 * Drives route_call with a fixture whose grant function admits three plug-in commands from the
 * local page in window "main", whose only plug-in is "echo" and whose application handler takes
 * only "known", then checks the answer of each route.
 */
#include "framework/bridge/router.hpp"

#include "framework/testing/recording_reply.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Handles only "say", keeping the scope URLs the router attached before it answers.
class EchoPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "echo"; }
  bool handle(std::string_view command, Invoke&& call) override {
    if (command != "say") return false;
    seen_scope = call.scope_urls;
    call.responder.resolve("\"said\"");
    return true;
  }
  std::vector<std::string> seen_scope;
};

struct Fixture {
  EchoPlugin echo;
  std::vector<std::string> app_names;
  bool last_local = false;
  std::string last_window;
  CallRoutes routes;
  Fixture() {
    // Records the local flag and the window, so a test can tell whether the grant check ran at
    // all.
    routes.granted = [this](std::string_view command, std::string_view window, std::string_view, bool local) {
      last_local = local;
      last_window = std::string(window);
      return local && window == "main" &&
             (command == "plugin:echo|say" || command == "plugin:echo|shout" || command == "plugin:ghost|boo");
    };
    routes.scope_urls = [](std::string_view plugin) {
      return plugin == "echo" ? std::vector<std::string>{"https://*"} : std::vector<std::string>{};
    };
    routes.plugin = [this](std::string_view name) -> Plugin* { return name == "echo" ? &echo : nullptr; };
    routes.app_command = [this](Invoke&& call) {
      app_names.push_back(call.command);
      if (call.command != "known") return false;
      call.responder.resolve("42");
      return true;
    };
  }
  std::shared_ptr<testing::RecordingReply> send(std::string command, bool local = true, std::string window = "main") {
    auto [call, reply] = testing::make_call(std::move(command));
    call.local = local;
    call.window_label = window;
    route_call(routes, std::move(call));
    return reply;
  }
};

TEST(Router, AnswersEveryRouteWithItsText) {
  struct Row {
    std::string command;
    bool local;
    std::string window;
    bool ok;
    std::string json;
  };
  // Replies are JSON, so error texts arrive quoted. "shout" is granted but echo declines it,
  // "ghost" is granted but has no plug-in, "os|hostname" is not granted, and the empty name
  // reaches the app handler, leaving two spaces in its text.
  const Row rows[] = {
      {"plugin:echo|say", true, "main", true, "\"said\""},
      {"plugin:echo|say", false, "main", false, "\"Command plugin:echo|say not allowed by ACL\""},
      {"plugin:echo|say", true, "other", false, "\"Command plugin:echo|say not allowed by ACL\""},
      {"plugin:os|hostname", true, "main", false, "\"Command plugin:os|hostname not allowed by ACL\""},
      {"plugin:echo|shout", true, "main", false, "\"Command plugin:echo|shout not found\""},
      {"plugin:ghost|boo", true, "main", false, "\"Plugin ghost not found\""},
      {"known", true, "main", true, "42"},
      {"unknown", true, "main", false, "\"Command unknown not found\""},
      {"", true, "main", false, "\"Command  not found\""},
  };
  for (const Row& row : rows) {
    // A fresh fixture for each row keeps recorded state from one route out of the next.
    Fixture f;
    auto reply = f.send(row.command, row.local, row.window);
    EXPECT_TRUE(reply->answered) << row.command;
    EXPECT_EQ(reply->ok, row.ok) << row.command;
    EXPECT_EQ(reply->json, row.json) << row.command;
  }
}

TEST(Router, PluginCommandsNeverReachTheAppHandler) {
  Fixture f;
  f.send("plugin:os|hostname");
  f.send("plugin:echo|say");
  EXPECT_TRUE(f.app_names.empty());
}

TEST(Router, AppCommandsAreNotCheckedAgainstTheGrants) {
  Fixture f;
  // Stays empty unless the grant function runs, so an empty window after the call shows the app
  // command skipped the check even from a non-local page in another window.
  f.last_window.clear();
  f.send("known", false, "elsewhere");
  EXPECT_TRUE(f.last_window.empty());
}

TEST(Router, PluginGetsItsGlobalScope) {
  Fixture f;
  f.send("plugin:echo|say");
  EXPECT_EQ(f.echo.seen_scope, std::vector<std::string>{"https://*"});
}

TEST(Router, SplitsAtTheFirstBar) {
  std::string_view plugin, command;
  // The command keeps any later bars; a name without a bar, or without the prefix, does not split.
  ASSERT_TRUE(split_plugin_command("plugin:store|load|x", plugin, command));
  EXPECT_EQ(plugin, "store");
  EXPECT_EQ(command, "load|x");
  EXPECT_FALSE(split_plugin_command("plugin:store", plugin, command));
  EXPECT_FALSE(split_plugin_command("store|load", plugin, command));
}

}  // namespace
}  // namespace fw
