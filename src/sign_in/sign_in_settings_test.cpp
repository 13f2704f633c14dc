/*
 * Tests the settings parser through an injected environment map in place of getenv. They cover
 * trimming and CRLF handling, overrides of every key, the exact error texts, errors that leave
 * values out, and how missing files are treated. The last tests read the settings file at
 * QUORVANE_SHIPPED_SETTINGS and pin its values.
 */
#include "src/sign_in/sign_in_settings.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace quorvane::sign_in {
namespace {

// The map is captured by value so the returned lookup outlives the caller's map; names not in it
// give nullopt, as an unset variable would.
EnvironmentLookup environment_of(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
    auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

const std::string kComplete =
    "# comment\n"
    "client_id = id.apps.googleusercontent.com\n"
    "client_secret=GOCSPX-secret\r\n"
    "\n"
    "  authorization_endpoint =  https://a/auth  \n"
    "token_endpoint = https://t/token\n"
    "userinfo_endpoint = https://u/oauth2/v1/userinfo?alt=json\n"
    "probe_url = https://p\n";

TEST(SignInSettingsTest, ReadsKeysAndValues) {
  auto settings = parse_sign_in_settings(kComplete, environment_of({}));
  ASSERT_TRUE(settings.ok()) << settings.error();
  EXPECT_EQ(settings->client_id, "id.apps.googleusercontent.com");
  // The CRLF line's trailing '\r' is removed by trim.
  EXPECT_EQ(settings->client_secret, "GOCSPX-secret");
  // The padding on both sides of '=' and around the value is trimmed.
  EXPECT_EQ(settings->authorization_endpoint, "https://a/auth");
  EXPECT_EQ(settings->token_endpoint, "https://t/token");
  // The value's own '=' survives because only the first '=' splits the line.
  EXPECT_EQ(settings->userinfo_endpoint, "https://u/oauth2/v1/userinfo?alt=json");
  EXPECT_EQ(settings->probe_url, "https://p");
  // ca_file is optional, so leaving it out of the file gives an empty value and no error.
  EXPECT_EQ(settings->ca_file, "");
  EXPECT_EQ(settings->network().probe_url, "https://p");
}

// Every variable replaces the file's value, including ca_file, which the file never sets.
TEST(SignInSettingsTest, EnvironmentOverridesEveryKey) {
  auto settings = parse_sign_in_settings(
      kComplete, environment_of({{"QUORVANE_OAUTH_CLIENT_ID", "other-id"},
                                 {"QUORVANE_OAUTH_CLIENT_SECRET", "other-secret"},
                                 {"QUORVANE_OAUTH_AUTHORIZATION_URL", "https://127.0.0.1:1/o/oauth2/auth"},
                                 {"QUORVANE_OAUTH_TOKEN_URL", "https://127.0.0.1:1/token"},
                                 {"QUORVANE_OAUTH_USERINFO_URL", "https://127.0.0.1:1/userinfo"},
                                 {"QUORVANE_PROBE_URL", "https://127.0.0.1:2/"},
                                 {"QUORVANE_CA_FILE", "/tmp/ca.pem"}}));
  ASSERT_TRUE(settings.ok()) << settings.error();
  EXPECT_EQ(settings->client_id, "other-id");
  EXPECT_EQ(settings->client_secret, "other-secret");
  EXPECT_EQ(settings->authorization_endpoint, "https://127.0.0.1:1/o/oauth2/auth");
  EXPECT_EQ(settings->token_endpoint, "https://127.0.0.1:1/token");
  EXPECT_EQ(settings->userinfo_endpoint, "https://127.0.0.1:1/userinfo");
  EXPECT_EQ(settings->probe_url, "https://127.0.0.1:2/");
  EXPECT_EQ(settings->network().extra_ca_file, "/tmp/ca.pem");
}

TEST(SignInSettingsTest, RefusesMalformedFiles) {
  struct Row {
    std::string text;
    std::string error;
  };
  // An empty error marks a row that must parse. The client_id-only row shows client_secret is the
  // first required key missing in table order, and the empty-text row reaches the required check
  // without any line.
  const std::vector<Row> rows = {
      {kComplete + "colour = blue\n", "unknown key `colour` on line 9"},
      {kComplete + "probe_url = https://q\n", "key `probe_url` repeated on line 9"},
      {kComplete + "just words\n", "line 9 is not \"key = value\""},
      {"client_id = x\n", "no value for `client_secret` (settings file or QUORVANE_OAUTH_CLIENT_SECRET)"},
      {kComplete + "ca_file =\n", ""},  // an empty optional key is fine
      {"", "no value for `client_id` (settings file or QUORVANE_OAUTH_CLIENT_ID)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    auto settings = parse_sign_in_settings(row.text, environment_of({}));
    if (row.error.empty()) {
      EXPECT_TRUE(settings.ok());
    } else {
      ASSERT_FALSE(settings.ok());
      EXPECT_EQ(settings.error(), row.error);
    }
  }
}

// The text sets the secret key twice: the repeated-key error names the key but carries none of the
// value.
TEST(SignInSettingsTest, ErrorsNeverShowTheSecret) {
  auto settings =
      parse_sign_in_settings("client_secret = GOCSPX-hush\nclient_secret = GOCSPX-hush\n", environment_of({}));
  ASSERT_FALSE(settings.ok());
  EXPECT_EQ(settings.error().find("GOCSPX"), std::string::npos);
}

// When the environment gives every required key, a missing default file still succeeds. A missing
// file named by QUORVANE_SETTINGS fails with its path, while naming an existing file succeeds.
TEST(SignInSettingsTest, FileNamedByTheEnvironmentMustExistTheDefaultOneNeedNot) {
  auto everything = environment_of({{"QUORVANE_OAUTH_CLIENT_ID", "i"},
                                    {"QUORVANE_OAUTH_CLIENT_SECRET", "s"},
                                    {"QUORVANE_OAUTH_AUTHORIZATION_URL", "a"},
                                    {"QUORVANE_OAUTH_TOKEN_URL", "t"},
                                    {"QUORVANE_OAUTH_USERINFO_URL", "u"},
                                    {"QUORVANE_PROBE_URL", "p"}});
  // ca_file is absent from the environment here, and this still succeeds because it is not
  // required.
  EXPECT_TRUE(read_sign_in_settings("/nonexistent/quorvane.conf", everything).ok());
  auto named = environment_of({{"QUORVANE_SETTINGS", "/nonexistent/other.conf"}});
  auto result = read_sign_in_settings("/nonexistent/quorvane.conf", named);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "cannot read the settings file /nonexistent/other.conf");
  // With no other variables, this passes only because the named file sets every required key
  // itself.
  EXPECT_TRUE(read_sign_in_settings("/nonexistent/quorvane.conf",
                                    environment_of({{"QUORVANE_SETTINGS", QUORVANE_SHIPPED_SETTINGS}}))
                  .ok());
}

// Pins the client and every endpoint of the shipped file exactly, with the lengths of the id and
// the secret checked as well.
TEST(SignInSettingsTest, ShippedFileHoldsTheInstalledAppClientAndTheRealEndpoints) {
  auto settings = read_sign_in_settings(QUORVANE_SHIPPED_SETTINGS, environment_of({}));
  ASSERT_TRUE(settings.ok()) << settings.error();
  EXPECT_EQ(settings->client_id, "318072649150-qa2wmxeh4ndk8zt0ycbu6rjpfgl5sv9o.apps.googleusercontent.com");
  EXPECT_EQ(settings->client_id.size(), 72u);
  EXPECT_EQ(settings->client_secret, "GOZQVF-Dv2AfH6mQpPb1NsP4oQmGe4JgShR");
  EXPECT_EQ(settings->client_secret.size(), 35u);
  EXPECT_EQ(settings->authorization_endpoint, "https://accounts.google.com/o/oauth2/auth");
  EXPECT_EQ(settings->token_endpoint, "https://oauth2.googleapis.com/token");
  EXPECT_EQ(settings->userinfo_endpoint, "https://www.googleapis.com/oauth2/v1/userinfo?alt=json");
  EXPECT_EQ(settings->probe_url, "https://dns.google");
  // The shipped file leaves ca_file empty, so only the system's authorities are used.
  EXPECT_EQ(settings->ca_file, "");
}

}  // namespace
}  // namespace quorvane::sign_in
