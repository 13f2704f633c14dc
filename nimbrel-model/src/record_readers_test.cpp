/*
 * Tests read_user_info and read_token_response on their object and array forms: whitespace around
 * the value, members in any order, unknown members skipped, and write-back through the writers.
 * The error tests check the exact text and its "line L column C" suffix for field faults, length
 * faults, kind faults, trailing text, syntax errors, lone surrogate escapes and nesting beyond 128
 * levels. They also check the i32 bounds of expires_in and the null or string forms of the
 * optional token fields.
 */
#include "nimbrel-model/src/records.hpp"

#include <gtest/gtest.h>

namespace nimbrel_model {
namespace {

// All seven fields are present in declaration order, written compactly, so this text equals what
// user_info_response_body writes for kUserRecord.
const char* const kUser =
    R"({"id":"1","email":"a@b.c","verified_email":true,"name":"N","given_name":"G","family_name":"F","picture":"p"})";
const UserInfo kUserRecord{"1", "a@b.c", true, "N", "G", "F", "p"};

// One input with its expected reader error text; the success tests leave error empty and ignore
// it.
struct Case {
  std::string json;
  std::string error;  // empty: the read succeeds
};

// The third case puts the fields in reverse order and adds an unknown "extra" member. That
// member's nested value, including its inner "id", is skipped whole, so it causes neither a
// duplicate error nor a kind error.
TEST(ReadUserInfo, ObjectAndArrayForms) {
  const Case cases[] = {
      {kUser, ""},
      {std::string("  \n") + kUser + " \t\r\n", ""},
      // Members in any order; a member that is no field is skipped whatever its value.
      {R"({"picture":"p","family_name":"F","given_name":"G","name":"N","verified_email":true,"email":"a@b.c",)"
       R"("extra":{"x":[1,{"y":null}],"id":"shadow"},"id":"1"})",
       ""},
      {R"(["1","a@b.c",true,"N","G","F","p"])", ""},
  };
  // SCOPED_TRACE names the failing input, because all cases share one loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto read = read_user_info(c.json);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, kUserRecord);
  }
}

// The unknown "locale" member is read and discarded; writing the record back gives exactly kUser,
// with the fields in declaration order.
TEST(ReadUserInfo, ExtraMemberIsDroppedWhenWrittenBack) {
  auto read = read_user_info(R"({"id":"1","email":"a@b.c","verified_email":true,"name":"N","given_name":"G",)"
                             R"("family_name":"F","picture":"p","locale":"en"})");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(user_info_response_body(*read), kUser);
}

// The column is the byte count up to the last byte read. For the first case the closing brace is
// byte 94: the object ends there, and the missing `picture` is found at that bracket.
TEST(ReadUserInfo, ErrorsNameTheFaultAndItsPosition) {
  const Case cases[] = {
      {R"({"id":"1","email":"a@b.c","verified_email":true,"name":"N","given_name":"G","family_name":"F"})",
       "missing field `picture` at line 1 column 94"},
      {R"({"id":"1","id":"2"})", "duplicate field `id` at line 1 column 14"},
      // The first missing field in declaration order is reported.
      {R"({"verified_email":true})", "missing field `id` at line 1 column 23"},
      {R"(["1","a@b.c",true,"N","G","F"])",
       "invalid length 6, expected struct UserInfo with 7 elements at line 1 column 30"},
      {R"([])", "invalid length 0, expected struct UserInfo with 7 elements at line 1 column 2"},
      {R"(["1","a@b.c",true,"N","G","F","p","q"])", "trailing characters at line 1 column 37"},
      {R"({"id":1})", "invalid type: integer `1`, expected a string at line 1 column 7"},
      {R"({"id":null})", "invalid type: null, expected a string at line 1 column 10"},
      {R"({"id":["x"]})", "invalid type: sequence, expected a string at line 1 column 7"},
      {R"({"id":"1","email":"e","verified_email":"yes"})",
       "invalid type: string \"yes\", expected a boolean at line 1 column 44"},
      {R"({"id":"1","email":"e","verified_email":1})",
       "invalid type: integer `1`, expected a boolean at line 1 column 40"},
      {"\"text\"", "invalid type: string \"text\", expected struct UserInfo at line 1 column 6"},
      {"42", "invalid type: integer `42`, expected struct UserInfo at line 1 column 2"},
      {"null", "invalid type: null, expected struct UserInfo at line 1 column 4"},
      // Lines count from 1; the column restarts after each line feed.
      {"{\n  \"id\": \"1\",\n  \"id\": \"2\"\n}", "duplicate field `id` at line 3 column 6"},
      {"[\"1\",\n\"a\",\n\"no\"]", "invalid type: string \"no\", expected a boolean at line 3 column 4"},
      // Trailing text is looked at only after the record was read.
      {std::string(kUser) + " x", "trailing characters at line 1 column 110"},
      {std::string(kUser) + "\n{}", "trailing characters at line 2 column 1"},
      {R"({"id":1} x)", "invalid type: integer `1`, expected a string at line 1 column 7"},
      // Syntax errors are the JSON reader's own, with their position.
      {"", "The document is empty at line 1 column 0"},
      {"   ", "The document is empty at line 1 column 3"},
      {R"({"id":"1",)", "Missing a name for object member at line 1 column 10"},
      {R"({"id" "1"})", "Missing a colon after a name of object member at line 1 column 7"},
      {"{\"id\":\"\xFF\"}", "Invalid encoding in string at line 1 column 8"},
      // An escape of half a surrogate pair would decode to bytes that are no UTF-8.
      {R"({"id":"\udc00"})", "lone surrogate in hex escape at line 1 column 14"},
      {R"({"x\udfff":1})", "lone surrogate in hex escape at line 1 column 10"},
      {R"({"x":{"y":["\udc00"]}})", "lone surrogate in hex escape at line 1 column 19"},
  };
  // Each case must fail, and its error must match exactly, position included.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto read = read_user_info(c.json);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.error);
  }
}

// An escaped surrogate pair is combined into one four-byte UTF-8 sequence, so it passes the UTF-8
// check that refuses a lone half.
TEST(ReadUserInfo, SurrogatePairEscapesDecodeToUtf8) {
  auto read = read_user_info(R"(["1","a@b.c",true,"Key \ud83d\udd11","G","F","p"])");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->name, "Key \xF0\x9F\x94\x91");
}

// The member prefix is 8 bytes, and the record's own object is level 1, so the 128th '[' of the
// deep value opens level 129. That bracket is byte 8 + 128 = 136, and the reader reports the
// bracket position one past Tell().
TEST(ReadUserInfo, NestingUpTo128LevelsIsSkippedAndDeeperIsRefusedWhereItStarts) {
  const std::string member = R"({"deep":)";
  const auto with_deep_member = [&](std::size_t levels) {
    return member + std::string(levels, '[') + std::string(levels, ']') + R"(,"id":"1","email":"a@b.c",)" +
           R"("verified_email":true,"name":"N","given_name":"G","family_name":"F","picture":"p"})";
  };
  // 127 brackets plus the record's object make exactly 128 levels, which is allowed; the deep
  // array is skipped because "deep" is no field.
  auto read = read_user_info(with_deep_member(127));  // 128 levels with the record's own object
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(*read, kUserRecord);
  // The bracket that opens level 129 is the fault; the text is never parsed further (nor recursed on).
  const std::string error = "nested deeper than 128 levels at line 1 column " + std::to_string(member.size() + 128);
  // With 128 brackets or 100000, the error is the same one, at byte 136, because reading stops at
  // the first bracket past the limit.
  for (std::size_t levels : {128u, 100'000u}) {
    SCOPED_TRACE(levels);
    auto deeper = read_user_info(with_deep_member(levels));
    ASSERT_FALSE(deeper.ok());
    EXPECT_EQ(deeper.error(), error);
  }
  // The token reader uses the same handler. An unclosed million-bracket text fails at the same
  // byte, so the reader never consumes the rest of the text.
  EXPECT_EQ(read_token_response(member + std::string(1'000'000, '[')).error(), error);
}

// The cases cover absent and null optional fields, both i32 bounds, and the array form. In the
// array form a null in the third slot gives nullopt and a string in the fourth is kept.
TEST(ReadTokenResponse, OptionalFieldsAndIntegers) {
  struct TokenCase {
    std::string json;
    TokenResponse expected;
  };
  const TokenCase cases[] = {
      {R"({"access_token":"a","expires_in":3599,"scope":"s","token_type":"Bearer"})",
       {"a", 3599, std::nullopt, std::nullopt, "s", "Bearer"}},
      {R"({"access_token":"a","expires_in":-5,"refresh_token":null,"refresh_token_expires_in":null,"scope":"s","token_type":"t"})",
       {"a", -5, std::nullopt, std::nullopt, "s", "t"}},
      {R"({"access_token":"a","expires_in":2147483647,"refresh_token":"r","refresh_token_expires_in":"604799","scope":"s","token_type":"t"})",
       {"a", 2147483647, "r", "604799", "s", "t"}},
      {R"({"access_token":"a","expires_in":-2147483648,"scope":"s","token_type":"t"})",
       {"a", -2147483648, std::nullopt, std::nullopt, "s", "t"}},
      {R"(["a",1,null,"x","s","t"])", {"a", 1, std::nullopt, "x", "s", "t"}},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.json);
    auto read = read_token_response(c.json);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, c.expected);
  }
}

// Absent optional fields are written as null, so the written text has all six members.
TEST(ReadTokenResponse, WithoutRefreshTokenIsWrittenBackWithNulls) {
  auto read = read_token_response(R"({"access_token":"ya29","expires_in":3599,"scope":"email","token_type":"Bearer"})");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(token_response_body(*read),
            R"({"access_token":"ya29","expires_in":3599,"refresh_token":null,"refresh_token_expires_in":null,)"
            R"("scope":"email","token_type":"Bearer"})");
}

// The bounds cases are 2147483648 (one above the i32 maximum), -2147483649 and the uint64 maximum.
// All three are invalid values. 3599.0 and "3599" are invalid types, and an integer for
// refresh_token_expires_in is refused because that field takes a string.
TEST(ReadTokenResponse, Errors) {
  const Case cases[] = {
      {R"({"access_token":"a","expires_in":1,"refresh_token_expires_in":604799,"scope":"s","token_type":"t"})",
       "invalid type: integer `604799`, expected a string at line 1 column 68"},
      {R"({"access_token":"a","expires_in":2147483648})",
       "invalid value: integer `2147483648`, expected i32 at line 1 column 43"},
      {R"({"access_token":"a","expires_in":-2147483649})",
       "invalid value: integer `-2147483649`, expected i32 at line 1 column 44"},
      {R"({"access_token":"a","expires_in":18446744073709551615})",
       "invalid value: integer `18446744073709551615`, expected i32 at line 1 column 53"},
      {R"({"access_token":"a","expires_in":3599.0})",
       "invalid type: floating point `3599.0`, expected i32 at line 1 column 39"},
      {R"({"access_token":"a","expires_in":"3599"})",
       "invalid type: string \"3599\", expected i32 at line 1 column 39"},
      {R"({"access_token":"a","expires_in":1,"scope":"s"})", "missing field `token_type` at line 1 column 47"},
      {R"({"access_token":"a","expires_in":1,"refresh_token":"r","refresh_token":"r"})",
       "duplicate field `refresh_token` at line 1 column 70"},
      {R"(["a",1,null,null,"s"])",
       "invalid length 5, expected struct TokenResponse with 6 elements at line 1 column 21"},
      {R"(true)", "invalid type: boolean `true`, expected struct TokenResponse at line 1 column 4"},
  };
  // Each case must fail with exactly the expected text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto read = read_token_response(c.json);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.error);
  }
}

}  // namespace
}  // namespace nimbrel_model
