#include "framework/plugins/os/os_plugin.hpp"

#include "framework/plugins/os/os_facts.hpp"
#include "framework/testing/recording_reply.hpp"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdlib>

namespace fw::plugins {
namespace {

std::string answer_of(OsPlugin& plugin, std::string command) {
  auto [call, answer] = testing::make_call("plugin:os|" + command);
  EXPECT_TRUE(plugin.handle(command, std::move(call))) << command;
  EXPECT_TRUE(answer->ok) << command;
  return answer->json;
}

TEST(OsPlugin, AnswersTheFactsOfThisSystem) {
  OsPlugin plugin;
  struct utsname name {};
  ASSERT_EQ(::uname(&name), 0);
  const std::pair<std::string, std::string> facts[] = {
      {"exe_extension", "\"\""},
      {"family", "\"unix\""},
      {"os_type", "\"linux\""},
      {"platform", "\"linux\""},
      {"version", "\"" + std::string(name.release) + "\""},
      {"arch", "\"" + std::string(name.machine) + "\""},
  };
  for (const auto& [command, json] : facts) EXPECT_EQ(answer_of(plugin, command), json) << command;
  EXPECT_GT(answer_of(plugin, "hostname").size(), 2u);
  EXPECT_EQ(os::kLineEnding, "\n");

  auto [call, answer] = testing::make_call("plugin:os|eol");
  EXPECT_FALSE(plugin.handle("eol", std::move(call)));
}

TEST(OsPlugin, LocaleComesFromTheEnvironmentAsBcp47) {
  const std::pair<std::string_view, std::optional<std::string>> names[] = {
      {"en_US.UTF-8", "en-US"}, {"de_DE@euro", "de-DE"}, {"id_ID.utf8", "id-ID"}, {"fr", "fr"},
      {"sr_RS.UTF-8@latin", "sr-RS"}, {"C", std::nullopt}, {"C.UTF-8", std::nullopt}, {"POSIX", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [posix, tag] : names) EXPECT_EQ(os::bcp47_from_posix(posix), tag) << posix;

  OsPlugin plugin;
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANG", "id_ID.UTF-8", 1);
  EXPECT_EQ(answer_of(plugin, "locale"), "\"id-ID\"");
  ::setenv("LC_ALL", "en_GB.UTF-8", 1);
  EXPECT_EQ(answer_of(plugin, "locale"), "\"en-GB\"");
  ::unsetenv("LC_ALL");
  ::unsetenv("LANG");
  EXPECT_EQ(answer_of(plugin, "locale"), "null");
}

}  // namespace
}  // namespace fw::plugins
