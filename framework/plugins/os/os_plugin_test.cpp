/*
 * Tests the os plug-in against this machine. The expected facts are rebuilt from uname and the
 * known constants, then compared with both the command answers and the published JSON object. The
 * locale test sets and unsets LC_ALL, LC_MESSAGES and LANG in the process environment, so later
 * code in the same process sees the changed values.
 */
#include "framework/plugins/os/os_plugin.hpp"

#include "framework/plugins/os/os_facts.hpp"
#include "framework/testing/recording_reply.hpp"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace fw::plugins {
namespace {

std::string answer_of(OsPlugin& plugin, std::string command) {
  auto [call, answer] = testing::make_call("plugin:os|" + command);
  EXPECT_TRUE(plugin.handle(command, std::move(call))) << command;
  // The JSON is returned even when ok is false, so an error answer shows up as a mismatch in the
  // caller.
  EXPECT_TRUE(answer->ok) << command;
  return answer->json;
}

// The seven facts of this system, by the name the page reads them under, as JSON texts.
std::vector<std::pair<std::string, std::string>> facts_of_this_system() {
  struct utsname name {};
  EXPECT_EQ(::uname(&name), 0);
  return {
      {"eol", "\"\\n\""},
      {"os_type", "\"linux\""},
      {"platform", "\"linux\""},
      {"family", "\"unix\""},
      {"version", "\"" + std::string(name.release) + "\""},
      {"arch", "\"" + std::string(name.machine) + "\""},
      {"exe_extension", "\"\""},
  };
}

std::string json_of(const rapidjson::Value& value) {
  rapidjson::StringBuffer out;
  rapidjson::Writer<rapidjson::StringBuffer> writer(out);
  value.Accept(writer);
  // The buffer's text is copied into the returned string before the buffer is destroyed.
  return out.GetString();
}

TEST(OsPlugin, AnswersTheFactsOfThisSystem) {
  OsPlugin plugin;
  for (const auto& [fact, json] : facts_of_this_system()) {
    // The line end is published to the page only; every other fact is a command too.
    if (fact == "eol") continue;
    EXPECT_EQ(answer_of(plugin, fact), json) << fact;
  }
  // The name varies by machine, so this only checks for a non-empty JSON string, longer than its
  // two quotes.
  EXPECT_GT(answer_of(plugin, "hostname").size(), 2u);

  auto [call, answer] = testing::make_call("plugin:os|eol");
  EXPECT_FALSE(plugin.handle("eol", std::move(call)));
}

TEST(OsPlugin, PageScriptPublishesTheSevenFacts) {
  rapidjson::Document published;
  published.Parse(os::facts_json().c_str());
  ASSERT_TRUE(published.IsObject()) << os::facts_json();
  std::vector<std::pair<std::string, std::string>> facts;
  // Members are read in document order, so the comparison also checks the order in which
  // facts_json writes them.
  for (const auto& member : published.GetObject()) facts.emplace_back(member.name.GetString(), json_of(member.value));
  EXPECT_EQ(facts, facts_of_this_system());

  const std::string script = OsPlugin().page_script({.bridge = "__bridge__", .os_facts = "__os__"});
  EXPECT_NE(script.find("Object.defineProperty(window, globalName, { value: Object.freeze(facts)"), std::string::npos)
      << script;
  EXPECT_TRUE(script.ends_with("(\"__os__\", " + os::facts_json() + ");\n")) << script;
}

TEST(OsPlugin, LocaleComesFromTheEnvironmentAsBcp47) {
  const std::pair<std::string_view, std::optional<std::string>> names[] = {
      {"en_US.UTF-8", "en-US"},
      {"de_DE@euro", "de-DE"},
      {"id_ID.utf8", "id-ID"},
      {"fr", "fr"},
      {"sr_RS.UTF-8@latin", "sr-RS"},
      {"C", std::nullopt},
      {"C.UTF-8", std::nullopt},
      {"POSIX", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [posix, tag] : names) EXPECT_EQ(os::bcp47_from_posix(posix), tag) << posix;

  OsPlugin plugin;
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANG", "id_ID.UTF-8", 1);
  // With LC_ALL and LC_MESSAGES unset, LANG decides.
  EXPECT_EQ(answer_of(plugin, "locale"), "\"id-ID\"");
  ::setenv("LC_ALL", "en_GB.UTF-8", 1);
  // LC_ALL, now set, takes precedence over LANG.
  EXPECT_EQ(answer_of(plugin, "locale"), "\"en-GB\"");
  ::unsetenv("LC_ALL");
  ::unsetenv("LANG");
  // With none of the three set, the answer is JSON null.
  EXPECT_EQ(answer_of(plugin, "locale"), "null");
}

}  // namespace
}  // namespace fw::plugins
