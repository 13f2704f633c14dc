#include "src/invoke_handler.hpp"

#include "framework/bridge/recording_reply.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace brenlo {
namespace {

// Runs spawned tasks when asked, on the test's thread.
class QueuedServices final : public fw::AppServices {
 public:
  std::vector<std::function<void()>> tasks;
  fw::Result<std::filesystem::path, std::string> app_data_dir() const override { return fw::err(std::string("x")); }
  fw::Result<std::filesystem::path, std::string> app_local_data_dir() const override {
    return fw::err(std::string("x"));
  }
  fw::Result<void, std::string> emit(std::string_view, std::string) override { return {}; }
  void spawn(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  fw::Plugin* plugin(std::string_view) const override { return nullptr; }
  fw::Result<void, std::string> open_with_default_handler(std::string_view) override { return {}; }
  void exit(int) override {}
};

TEST(InvokeHandler, MatchesTheFourNamesExactly) {
  const std::pair<const char*, bool> rows[] = {
      {"get_token", true},        {"get_profile", true},      {"start_server", true},
      {"get_consent_url", true},  {"Get_token", false},       {"GET_PROFILE", false},
      {"get_profile ", false},    {"get_profiles", false},    {" get_profile", false},
      {"getprofile", false},      {"getconsenturl", false},   {"start-server", false},
      {"", false},                {"plugin:get_token", false}, {"get_token\n", false},
  };
  for (const auto& [name, accepted] : rows) {
    auto services = std::make_shared<QueuedServices>();
    auto reply = std::make_shared<fw::RecordingReply>();
    const bool taken = invoke_handler(fw::make_call(name, "{}", reply), fw::AppHandle(services));
    EXPECT_EQ(taken, accepted) << '"' << name << '"';
    EXPECT_EQ(services->tasks.size(), accepted ? 1u : 0u) << name;
    EXPECT_FALSE(reply->answered) << name;  // refusals are answered by the framework, accepted calls by tasks
  }
}

TEST(InvokeHandler, EachAcceptedCallIsATaskOfItsOwn) {
  auto services = std::make_shared<QueuedServices>();
  auto a = std::make_shared<fw::RecordingReply>();
  auto b = std::make_shared<fw::RecordingReply>();
  invoke_handler(fw::make_call("get_profile", "{}", a), fw::AppHandle(services));
  invoke_handler(fw::make_call("get_profile", "{}", b), fw::AppHandle(services));
  ASSERT_EQ(services->tasks.size(), 2u);
  services->tasks[1]();
  EXPECT_FALSE(a->answered);
  EXPECT_TRUE(b->answered);
  services->tasks[0]();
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
    auto services = std::make_shared<QueuedServices>();
    auto reply = std::make_shared<fw::RecordingReply>();
    ASSERT_TRUE(invoke_handler(fw::make_call(row.command, row.args, reply, row.bytes), fw::AppHandle(services)));
    ASSERT_EQ(services->tasks.size(), 1u);
    services->tasks[0]();
    EXPECT_TRUE(reply->answered);
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->json, fw::json_string(row.text)) << row.command << " " << row.args;
  }
}

}  // namespace
}  // namespace brenlo
