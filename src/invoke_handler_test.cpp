#include "src/invoke_handler.hpp"

#include "framework/testing/fake_app.hpp"
#include "framework/testing/recording_reply.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace brenlo {
namespace {

// An application whose spawned tasks run when the test runs them, on the test's thread.
std::shared_ptr<fw::testing::FakeApp> holding_app() {
  auto app = std::make_shared<fw::testing::FakeApp>();
  app->hold_tasks = true;
  return app;
}

TEST(InvokeHandler, MatchesTheFourNamesExactly) {
  const std::pair<const char*, bool> rows[] = {
      {"get_token", true},        {"get_profile", true},      {"start_server", true},
      {"get_consent_url", true},  {"Get_token", false},       {"GET_PROFILE", false},
      {"get_profile ", false},    {"get_profiles", false},    {" get_profile", false},
      {"getprofile", false},      {"getconsenturl", false},   {"start-server", false},
      {"", false},                {"plugin:get_token", false}, {"get_token\n", false},
  };
  for (const auto& [name, accepted] : rows) {
    auto services = holding_app();
    auto [call, reply] = fw::testing::make_call(name);
    const bool taken = invoke_handler(std::move(call), fw::AppHandle(services));
    EXPECT_EQ(taken, accepted) << '"' << name << '"';
    EXPECT_EQ(services->held_tasks().size(), accepted ? 1u : 0u) << name;
    EXPECT_FALSE(reply->answered) << name;  // refusals are answered by the framework, accepted calls by tasks
  }
}

TEST(InvokeHandler, EachAcceptedCallIsATaskOfItsOwn) {
  auto services = holding_app();
  auto [call_a, a] = fw::testing::make_call("get_profile");
  auto [call_b, b] = fw::testing::make_call("get_profile");
  invoke_handler(std::move(call_a), fw::AppHandle(services));
  invoke_handler(std::move(call_b), fw::AppHandle(services));
  const auto tasks = services->held_tasks();
  ASSERT_EQ(tasks.size(), 2u);
  tasks[1]();
  EXPECT_FALSE(a->answered);
  EXPECT_TRUE(b->answered);
  tasks[0]();
  EXPECT_TRUE(a->answered);
}

TEST(InvokeHandler, ArgumentFailuresAnswerTheInvalidArgsText) {
  struct Row {
    const char* command;
    const char* args;
    bool bytes;
    const char* text;
  };
  const Row rows[] = {
      {"get_profile", "{}", false,
       "invalid args `accessToken` for command `get_profile`: command get_profile missing required key accessToken"},
      {"get_profile", R"({"access_token":"t"})", false,
       "invalid args `accessToken` for command `get_profile`: command get_profile missing required key accessToken"},
      {"get_consent_url", R"({"redirectUri":5})", false,
       "invalid args `redirectUri` for command `get_consent_url`: invalid type: integer `5`, expected a string"},
      {"get_token", R"({"oauthRedirect":"code"})", false,
       "invalid args `oauthRedirect` for command `get_token`: invalid type: string \"code\", expected struct "
       "OauthRedirect"},
      {"get_token", "{}", false,
       "invalid args `oauthRedirect` for command `get_token`: command get_token missing required key oauthRedirect"},
      {"get_profile", "[1,2]", true,
       "invalid args `accessToken` for command `get_profile`: command get_profile expected a value for key "
       "accessToken but the IPC call used a bytes payload"},
  };
  for (const Row& row : rows) {
    auto services = holding_app();
    auto [call, reply] = fw::testing::make_call(row.command, row.args);
    call.bytes_payload = row.bytes;
    ASSERT_TRUE(invoke_handler(std::move(call), fw::AppHandle(services)));
    ASSERT_EQ(services->held_tasks().size(), 1u);
    services->held_tasks()[0]();
    EXPECT_TRUE(reply->answered);
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->json, fw::json_string(row.text)) << row.command << " " << row.args;
  }
}

}  // namespace
}  // namespace brenlo
