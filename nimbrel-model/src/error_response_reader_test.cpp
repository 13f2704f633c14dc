/*
 * Checks reading and writing of an error response, the JSON object with an integer `error_code`
 * and a string `message`. An object of that shape is accepted with its members in any order and
 * with unknown members ignored. Any other shape or value type gives one fixed text. Malformed
 * JSON, text after the value and nesting past 128 levels give texts that end with a line and
 * column.
 */
#include "nimbrel-model/src/records.hpp"

#include <gtest/gtest.h>

namespace nimbrel_model {
namespace {

// Every shape or type mismatch gives this same text, whichever member was wrong, so callers cannot
// tell which check failed.
constexpr std::string_view kNoVariant = "data did not match any variant of untagged enum ErrorResponse";

TEST(ReadErrorResponse, ReadsTheBareObject) {
  struct Case {
    std::string json;
    ErrorResponse expected;
  };
  // These cases show that member order does not matter and that unknown members are skipped even
  // when they hold their own `error_code`. They also show that whitespace around the object is
  // allowed and that code 0 reads as Unknown with an empty message.
  const Case cases[] = {
      {R"({"error_code":2,"message":"Network down"})", {ErrorCode::NetworkError, "Network down"}},
      {R"({"message":"m","error_code":1005})", {ErrorCode::EmailAlreadyExist, "m"}},
      {R"( {"error_code":2,"message":"m","extra":[1,{"error_code":7}],"more":null} )", {ErrorCode::NetworkError, "m"}},
      {"{\"error_code\":0,\"message\":\"\"}\n", {ErrorCode::Unknown, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto read = read_error_response(c.json);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, c.expected);
  }
}

// Each case fails a different check: an unknown code, a missing or repeated member, a float or
// string code, a code just past the 32-bit range, a non-string message, another error shape, or a
// top-level value that is not an object.
TEST(ReadErrorResponse, AnyMismatchGivesTheOneVariantText) {
  const char* const cases[] = {
      R"({"error_code":7,"message":"m"})",
      R"({"message":"m"})",
      R"({"error_code":2})",
      R"([2,"m"])",
      R"({"error_code":2,"message":"m","error_code":2})",
      R"({"error_code":2,"message":"m","message":"n"})",
      R"({"error_code":2.0,"message":"m"})",
      R"({"error_code":"2","message":"m"})",
      R"({"error_code":2147483648,"message":"m"})",
      R"({"error_code":2,"message":null})",
      R"({"error_code":2,"message":["m"]})",
      R"({"error":"invalid_grant","error_description":"Bad Request"})",
      R"("text")",
      R"(null)",
      R"({"error_code":7,"message":"m"} trailing)",  // the variant is checked before the rest of the text
  };
  for (const char* json : cases) {
    SCOPED_TRACE(json);
    auto read = read_error_response(json);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), kNoVariant);
  }
}

TEST(ReadErrorResponse, SyntaxAndTrailingErrorsCarryPositions) {
  struct Case {
    std::string json;
    std::string error;
  };
  const Case cases[] = {
      {"not json", "Invalid value at line 1 column 2"},
      {"<html>Bad Gateway</html>", "Invalid value at line 1 column 1"},
      {R"({"error_code":7,"message":"m")", "Missing a comma or '}' after an object member at line 1 column 29"},
      {"", "The document is empty at line 1 column 0"},
      {R"({"error_code":2,"message":"\udc00"})", "lone surrogate in hex escape at line 1 column 34"},
      {"{\"error_code\":2,\"message\":\"m\"}\nx", "trailing characters at line 2 column 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto read = read_error_response(c.json);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.error);
  }
}

// The outer object is one level, so 127 brackets are the deepest that is accepted. The 128th
// bracket, at column `member.size() + 128`, fails. Any greater depth fails at that same byte, even
// when the closing brackets never come.
TEST(ReadErrorResponse, NestingUpTo128LevelsIsSkippedAndDeeperIsASyntaxStyleError) {
  const std::string member = R"({"error_code":2,"message":"m","detail":)";
  const auto with_deep_member = [&](std::size_t levels) {
    return member + std::string(levels, '[') + std::string(levels, ']') + "}";
  };
  auto read = read_error_response(with_deep_member(127));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->message, "m");
  const std::string error = "nested deeper than 128 levels at line 1 column " + std::to_string(member.size() + 128);
  for (const std::string& json :
       {with_deep_member(128), with_deep_member(100'000), member + std::string(1'000'000, '[')}) {
    auto deeper = read_error_response(json);
    ASSERT_FALSE(deeper.ok());
    EXPECT_EQ(deeper.error(), error);
  }
}

// The code is written as its number (NetworkError 2, Unauthorized 100) before the message, and
// quotes inside the message are escaped.
TEST(WriteErrorResponse, CodeAsPlainIntegerThenMessage) {
  EXPECT_EQ(write_error_response({ErrorCode::NetworkError, "No internet \"here\""}),
            R"({"error_code":2,"message":"No internet \"here\""})");
  EXPECT_EQ(write_error_response({ErrorCode::Unauthorized, "x"}), R"({"error_code":100,"message":"x"})");
}

}  // namespace
}  // namespace nimbrel_model
