/*
 * Tests the record writers: compact output in declaration order, escaping of control bytes and
 * invalid UTF-8, and round trips through the matching readers.
 */
#include "nimbrel-model/src/records.hpp"

#include <gtest/gtest.h>

namespace nimbrel_model {
namespace {

// Quotes and backslashes in values are escaped, and absent optionals become null, as the last
// redirect case shows.
TEST(RecordWriters, CompactMembersInDeclarationOrder) {
  EXPECT_EQ(user_info_response_body({"1", "a@b.c", false, "Ana \"A\"", "Ana", "B\\C", "http://x/p.png"}),
            R"({"id":"1","email":"a@b.c","verified_email":false,"name":"Ana \"A\"","given_name":"Ana",)"
            R"("family_name":"B\\C","picture":"http://x/p.png"})");
  EXPECT_EQ(token_response_body({"a", -1, "r", "604799", "s", "Bearer"}),
            R"({"access_token":"a","expires_in":-1,"refresh_token":"r","refresh_token_expires_in":"604799",)"
            R"("scope":"s","token_type":"Bearer"})");
  EXPECT_EQ(write_oauth_redirect({"4/0Ab", "email profile", 0, "consent"}),
            R"({"code":"4/0Ab","scope":"email profile","authuser":0,"prompt":"consent"})");
  EXPECT_EQ(write_oauth_redirect({std::nullopt, std::nullopt, -2, ""}),
            R"({"code":null,"scope":null,"authuser":-2,"prompt":""})");
}

TEST(RecordWriters, StringsAreAlwaysValidJson) {
  EXPECT_EQ(write_oauth_redirect({"\n\t\x01\x1f", "\xC3\xA9", 0, "bad\xFFutf8"}),
            "{\"code\":\"\\n\\t\\u0001\\u001f\",\"scope\":\"\xC3\xA9\",\"authuser\":0,"
            "\"prompt\":\"bad\xEF\xBF\xBDutf8\"}");
}

// The redirect reader takes a parsed value, not text, so the written text is first parsed into a
// rapidjson Document.
TEST(RecordWriters, WrittenRecordsReadBack) {
  const UserInfo user{"1", "e", true, "n", "g", "f", "p"};
  EXPECT_EQ(*read_user_info(user_info_response_body(user)), user);
  const TokenResponse token{"a", 3599, std::nullopt, "x", "s", "t"};
  EXPECT_EQ(*read_token_response(token_response_body(token)), token);
  const OauthRedirect redirect{"c", std::nullopt, 3, "p"};
  rapidjson::Document doc;
  doc.Parse(write_oauth_redirect(redirect).c_str());
  EXPECT_EQ(*read_oauth_redirect_argument(doc), redirect);
}

}  // namespace
}  // namespace nimbrel_model
