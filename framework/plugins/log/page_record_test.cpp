/*
 * Table-driven tests of read_page_record: one table maps well-formed arguments to the expected
 * level, target and message, and the other pairs malformed arguments with the exact error text.
 * The last check shows that a bytes payload fails at the first key, even for an empty object.
 */
#include "framework/plugins/log/page_record.hpp"

#include <gtest/gtest.h>

namespace fw::plugins {
namespace {

// Parse errors are not checked, so every input here has to be valid JSON.
rapidjson::Document parse(const char* json) {
  rapidjson::Document doc;
  doc.Parse(json);
  return doc;
}

TEST(PageRecord, MapsPageLevelsAndLocations) {
  struct Case {
    const char* args;
    base::log::Level level;
    const char* target;
    const char* message;
  };
  // The rows show that keys other than level, message and location are ignored, that null and
  // missing locations both leave "webview", and that a message with "{}" or "%s" is kept verbatim
  // rather than treated as a format.
  const Case cases[] = {
      {R"({"level":1,"message":"a"})", base::log::Level::Trace, "webview", "a"},
      {R"({"level":2,"message":"b","location":"load@http://x/assets/index.js:3:9"})", base::log::Level::Debug,
       "webview:load@http://x/assets/index.js:3:9", "b"},
      {R"({"level":3,"message":"","location":null})", base::log::Level::Info, "webview", ""},
      {R"({"level":4,"message":"d","file":"f.js","line":3,"keyValues":{}})", base::log::Level::Warn, "webview", "d"},
      {R"({"level":5,"message":"e {} %s","location":""})", base::log::Level::Error, "webview:", "e {} %s"},
  };
  for (const Case& c : cases) {
    // false: the arguments arrive as a JSON object, not as raw bytes.
    auto record = read_page_record(parse(c.args), false);
    ASSERT_TRUE(record.ok()) << c.args << ": " << record.error();
    EXPECT_EQ(record->level, c.level) << c.args;
    EXPECT_EQ(record->target, c.target);
    EXPECT_EQ(record->message, c.message);
  }
}

TEST(PageRecord, AnswersBadArgumentsWithTheInvalidArgumentsText) {
  struct Case {
    const char* args;
    const char* error;
  };
  // Each row fails on its first bad key: a message of 7 is reported only once the level has
  // passed, and -1 is an invalid value, not a wrong type.
  const Case cases[] = {
      {R"({"message":"m"})", "invalid args `level` for command `log`: command log missing required key level"},
      {R"({"level":3})", "invalid args `message` for command `log`: command log missing required key message"},
      {R"({"level":"3","message":"m"})",
       "invalid args `level` for command `log`: invalid type: string \"3\", expected a log level from 1 to 5"},
      {R"({"level":0,"message":"m"})",
       "invalid args `level` for command `log`: invalid value: integer `0`, expected a log level from 1 to 5"},
      {R"({"level":6,"message":"m"})",
       "invalid args `level` for command `log`: invalid value: integer `6`, expected a log level from 1 to 5"},
      {R"({"level":-1,"message":"m"})",
       "invalid args `level` for command `log`: invalid value: integer `-1`, expected a log level from 1 to 5"},
      {R"({"level":2.5,"message":"m"})",
       "invalid args `level` for command `log`: invalid type: floating point `2.5`, expected a log level from 1 to 5"},
      {R"({"level":2,"message":7})",
       "invalid args `message` for command `log`: invalid type: integer `7`, expected a string"},
      {R"({"level":2,"message":"m","location":["x"]})",
       "invalid args `location` for command `log`: invalid type: sequence, expected a string"},
  };
  for (const Case& c : cases) {
    auto record = read_page_record(parse(c.args), false);
    ASSERT_FALSE(record.ok()) << c.args;
    EXPECT_EQ(record.error(), c.error);
  }
  // With bytes_payload set, the reader refuses even the first required key, so the object's
  // content does not matter.
  auto bytes = read_page_record(parse("{}"), true);
  ASSERT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.error(),
            "invalid args `level` for command `log`: command log expected a value for key level but "
            "the IPC call used a bytes payload");
}

}  // namespace
}  // namespace fw::plugins
