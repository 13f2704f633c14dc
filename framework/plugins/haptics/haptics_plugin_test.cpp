/*
 * Runs each haptics command with good and bad arguments, through a call built from JSON text, and
 * compares the answer. Refusals appear JSON-quoted, because reject_text writes the error as a JSON
 * string.
 */
#include "framework/plugins/haptics/haptics_plugin.hpp"

#include "framework/testing/recording_reply.hpp"

#include <gtest/gtest.h>

namespace fw::plugins {
namespace {

TEST(HapticsPlugin, AnswersNullForGoodArgumentsAndATextForBadOnes) {
  struct Case {
    std::string command;
    std::string args;
    // Prefixing a refusal with "error: " lets successes and refusals share one expected column.
    std::string answer;  // the reply, or "error: " and the error
  };
  const Case cases[] = {
      {"selection_feedback", "{}", "null"},
      {"impact_feedback", R"({"style": "light"})", "null"},
      {"impact_feedback", R"({"style": "rigid"})", "null"},
      {"notification_feedback", R"({"type": "warning"})", "null"},
      {"vibrate", R"({"duration": 200})", "null"},
      {"vibrate", R"({"duration": 0})", "null"},
      {"impact_feedback", R"({"style": "huge"})",
       "error: \"invalid args `style` for command `impact_feedback`: unknown variant `huge`, expected one of "
       "`light`, `medium`, `heavy`, `soft`, `rigid`\""},
      {"impact_feedback", "{}",
       "error: \"invalid args `style` for command `impact_feedback`: command impact_feedback missing required key "
       "style\""},
      {"notification_feedback", R"({"type": "Success"})",
       "error: \"invalid args `type` for command `notification_feedback`: unknown variant `Success`, expected one "
       "of `success`, `warning`, `error`\""},
      {"vibrate", R"({"duration": -5})",
       "error: \"invalid args `duration` for command `vibrate`: invalid type: integer `-5`, expected u32\""},
      {"vibrate", R"({"duration": 1.5})",
       "error: \"invalid args `duration` for command `vibrate`: invalid type: floating point `1.5`, expected u32\""},
      {"vibrate", "{}",
       "error: \"invalid args `duration` for command `vibrate`: command vibrate missing required key duration\""},
  };
  // One plug-in serves every case, since handle() keeps nothing between calls.
  HapticsPlugin plugin;
  for (const auto& c : cases) {
    auto [call, answer] = testing::make_call("plugin:haptics|" + c.command, c.args);
    ASSERT_TRUE(plugin.handle(c.command, std::move(call)));
    EXPECT_EQ(answer->ok ? answer->json : "error: " + answer->json, c.answer) << c.command << " " << c.args;
  }
  auto [call, answer] = testing::make_call("plugin:haptics|set_enabled");
  // set_enabled is not in the table, so handle() returns false.
  EXPECT_FALSE(plugin.handle("set_enabled", std::move(call)));
}

}  // namespace
}  // namespace fw::plugins
