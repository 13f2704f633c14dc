/*
 * Tests invoke_handler through a fake application that holds spawned tasks until the test takes
 * them and runs them on its own thread. This lets a test see what the handler returns and queues
 * before any command runs. The tests cover the exact-name match, one task per call, the
 * invalid-arguments texts, and the sign-in that the consent URL command records in the registry
 * passed in.
 */
#include "src/invoke_handler.hpp"

#include "framework/testing/fake_app.hpp"
#include "framework/testing/recording_reply.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace quorvane {
namespace {

using nimbrel_networking_account::oauth::SignInSessions;

// An application whose spawned tasks run when the test runs them, on the test's thread.
std::shared_ptr<fw::testing::FakeApp> holding_app() {
  auto app = std::make_shared<fw::testing::FakeApp>();
  // With tasks held, take_held_tasks() hands back the queued tasks, and nothing runs until the
  // test calls them.
  app->hold_tasks = true;
  return app;
}

// Hands the call to the handler with the application and the sign-ins in progress, as start-up does.
bool take(fw::Invoke&& call, std::shared_ptr<fw::testing::FakeApp> app,
          std::shared_ptr<SignInSessions> sign_ins = std::make_shared<SignInSessions>()) {
  return invoke_handler(std::move(call), fw::AppHandle(std::move(app)), std::move(sign_ins));
}

TEST(InvokeHandler, MatchesTheFourNamesExactly) {
  // Near misses must all be refused: changes of case, surrounding spaces, extra or missing
  // characters, other separators, a prefix and a trailing newline.
  const std::pair<const char*, bool> rows[] = {
      {"get_token", true},
      {"get_profile", true},
      {"start_server", true},
      {"get_consent_url", true},
      {"Get_token", false},
      {"GET_PROFILE", false},
      {"get_profile ", false},
      {"get_profiles", false},
      {" get_profile", false},
      {"getprofile", false},
      {"getconsenturl", false},
      {"start-server", false},
      {"", false},
      {"plugin:get_token", false},
      {"get_token\n", false},
  };
  for (const auto& [name, accepted] : rows) {
    auto services = holding_app();
    auto [call, reply] = fw::testing::make_call(name);
    const bool taken = take(std::move(call), services);
    EXPECT_EQ(taken, accepted) << '"' << name << '"';
    // An accepted name queues exactly one task; a refused one queues none.
    EXPECT_EQ(services->take_held_tasks().size(), accepted ? 1u : 0u) << name;
    EXPECT_FALSE(reply->answered) << name;  // refusals are answered by the framework, accepted calls by tasks
  }
}

TEST(InvokeHandler, EachAcceptedCallIsATaskOfItsOwn) {
  auto services = holding_app();
  auto [call_a, a] = fw::testing::make_call("get_profile");
  auto [call_b, b] = fw::testing::make_call("get_profile");
  take(std::move(call_a), services);
  take(std::move(call_b), services);
  const auto tasks = services->take_held_tasks();
  ASSERT_EQ(tasks.size(), 2u);
  // Running the second task first answers only the second call, showing that each task owns its
  // own call and responder.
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
  // The key "access_token" counts as missing, since it must be exactly accessToken; the last row
  // sends a bytes payload where a keyed value is needed.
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
    // Argument errors do not stop the handler taking the call; they surface only once the task
    // runs.
    ASSERT_TRUE(take(std::move(call), services));
    const auto tasks = services->take_held_tasks();
    ASSERT_EQ(tasks.size(), 1u);
    tasks[0]();
    EXPECT_TRUE(reply->answered);
    EXPECT_FALSE(reply->ok);
    // The reply's JSON is the error text encoded as a JSON string.
    EXPECT_EQ(reply->json, base::json_string(row.text)) << row.command << " " << row.args;
  }
}

// The consent URL's sign-in is recorded in the registry the handler was given, where the redirect listener
// and the token exchange of the same program look for it.
TEST(InvokeHandler, ConsentUrlRecordsItsSignInInTheGivenRegistry) {
  // The settings file is named after the process id so that concurrent runs do not share it.
  const std::filesystem::path settings =
      std::filesystem::temp_directory_path() / ("quorvane-invoke-handler-test-" + std::to_string(getpid()) + ".conf");
  std::ofstream(settings) << "client_id = test-client.apps.googleusercontent.com\n"
                          << "client_secret = GOCSPX-InvokeHandlerTest\n"
                          << "authorization_endpoint = https://provider.test/auth\n"
                          << "token_endpoint = https://provider.test/token\n"
                          << "userinfo_endpoint = https://provider.test/userinfo\n"
                          << "probe_url = https://provider.test/generate_204\n";
  setenv("QUORVANE_SETTINGS", settings.c_str(), 1);
  auto sign_ins = std::make_shared<SignInSessions>();
  auto services = holding_app();
  auto [call, reply] = fw::testing::make_call("get_consent_url", R"({"redirectUri":"http://localhost:8002"})");
  ASSERT_TRUE(take(std::move(call), services, sign_ins));
  const auto tasks = services->take_held_tasks();
  ASSERT_EQ(tasks.size(), 1u);
  tasks[0]();
  // The variable and file are removed before the ASSERTs below, so a failing assertion does not
  // leave them behind.
  unsetenv("QUORVANE_SETTINGS");
  std::filesystem::remove(settings);

  ASSERT_TRUE(reply->ok) << reply->json;
  // The sign-in is found by the redirect URI's port, 8002, and its state must appear as a query
  // parameter inside the returned consent URL.
  const auto sign_in = sign_ins->for_port(8002);
  ASSERT_TRUE(sign_in.has_value());
  EXPECT_EQ(sign_in->redirect_uri, "http://localhost:8002");
  EXPECT_NE(reply->json.find("&state=" + sign_in->state + "&"), std::string::npos) << reply->json;
}

}  // namespace
}  // namespace quorvane
