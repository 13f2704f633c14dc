/*
 * Checks the error-code module against an independent copy of its table: each code's number, both
 * texts, JSON writing and reading, which codes have differing texts, the debug line that message
 * logs, and the exact error texts for rejected JSON. A LogCapture fixture member collects log
 * records so the message test can inspect them.
 */
#include "nimbrel-model/src/error_codes.hpp"

#include "base/log/log.hpp"
#include "base/testing/log_capture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace nimbrel_model {
namespace {

// Holds the expected number apart from the enum, so the first test compares it against the enum's
// cast value.
struct Row {
  ErrorCode code;
  int value;
  std::string_view long_text;
  std::string_view short_text;
};

const Row kTable[] = {
    {ErrorCode::Unknown, 0, "Unknown error.", "Unknown error."},
    {ErrorCode::ParseError, 1, "Parse error.", "Parse error."},
    {ErrorCode::NetworkError, 2, "Network error. Please check your internet connection and try again.",
     "Network error. Please check your internet connection and try again."},
    {ErrorCode::InputError, 3, "Input error.", "Input error"},
    {ErrorCode::MissingConfig, 4, "Missing config.", "Missing config file. Please regenerate with 'nimb init'."},
    {ErrorCode::Cancel, 5, "Cancelled operation.", "Cancel operation."},
    {ErrorCode::Unauthorized, 100, "Unauthorized access.", "Unauthorized access."},
    {ErrorCode::InvalidParams, 101, "Invalid parameters.", "Invalid params."},
    {ErrorCode::EmailNotFound, 1000, "Email not found.", "Email not found."},
    {ErrorCode::EmailUnverified, 1001, "Email not verified.", "Email unverified."},
    {ErrorCode::EmailConfirmationFailed, 1002, "Email confirmation failed.", "Email confirmation failed."},
    {ErrorCode::PasswordNotSet, 1003, "Password is not set.", "Password is unset."},
    {ErrorCode::GithubNotLinked, 1004, "GitHub email is not connected.", "GitHub email is not connected."},
    {ErrorCode::EmailAlreadyExist, 1005, "Email already exists.", "Email already exists."},
    {ErrorCode::InvalidPassword, 1006, "Invalid password.", "Invalid password."},
    {ErrorCode::ProjectNotFound, 2000, "Project not found.", "Project not found."},
    {ErrorCode::UnsupportedRunner, 2001, "Unsupported runner.", "Runner not supported."},
};

// The tail of every membership rejection: all 17 values in ascending order, joined by ", ".
constexpr std::string_view kOneOf =
    "expected one of: 0, 1, 2, 3, 4, 5, 100, 101, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 2000, 2001";

// gtest builds a new fixture for each test, so each test's capture holds only that test's log
// records.
class ErrorCodes : public ::testing::Test {
 protected:
  base::testing::LogCapture log;
};

TEST_F(ErrorCodes, EveryCodeHasItsValueAndTexts) {
  for (const Row& row : kTable) {
    // Labels any failure with the code's number, since all 17 rows are checked inside one test.
    SCOPED_TRACE(row.value);
    EXPECT_EQ(static_cast<int>(row.code), row.value);
    EXPECT_EQ(long_message(row.code), row.long_text);
    EXPECT_EQ(short_message(row.code), row.short_text);
    EXPECT_EQ(write_error_code(row.code), std::to_string(row.value));
    // A JSON integer built directly, so the reader is exercised without going through the text
    // parser.
    rapidjson::Value json(row.value);
    auto read = read_error_code(json);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, row.code);
  }
}

TEST_F(ErrorCodes, LongAndShortDifferExactlyForSevenCodes) {
  std::vector<int> differing;
  for (const Row& row : kTable)
    if (row.long_text != row.short_text) differing.push_back(row.value);
  // Seven of the 17 rows have different long and short texts; the others share one string.
  EXPECT_EQ(differing, (std::vector<int>{3, 4, 5, 101, 1001, 1003, 2001}));
}

TEST_F(ErrorCodes, MessageLogsTheLanguageInDebugFormAndIgnoresIt) {
  EXPECT_EQ(message(ErrorCode::NetworkError, std::nullopt), long_message(ErrorCode::NetworkError));
  EXPECT_EQ(message(ErrorCode::NetworkError, "en"), long_message(ErrorCode::NetworkError));
  // The language holds a quote and a backslash to show they are escaped in the log line while
  // still having no effect on the result.
  EXPECT_EQ(message(ErrorCode::InputError, "a\"b\\c"), "Input error.");
  const auto lines = log.records();
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& line : lines) {
    EXPECT_EQ(line.level, base::log::Level::Debug);
    EXPECT_EQ(line.target, "nimbrel_model::error_codes");
  }
  EXPECT_EQ(lines[0].message,
            "Language code: None, Network error. Please check your internet connection and try again.");
  EXPECT_EQ(lines[1].message,
            "Language code: Some(\"en\"), Network error. Please check your internet connection and try again.");
  // Inside Some(...) the quote appears as \" and the backslash as \\. The line ends with the short
  // text "Input error", without a period, unlike the long text returned.
  EXPECT_EQ(lines[2].message, "Language code: Some(\"a\\\"b\\\\c\"), Input error");
}

TEST_F(ErrorCodes, ReaderRejectsWithItsThreeTexts) {
  struct Case {
    const char* json;
    std::string error;
  };
  // Three kinds of rejection. In-range integers that are not members, whether in gaps such as 6,
  // 99 and 102 or past the ends at -1 and 2002, list the accepted values. Integers outside 32 bits
  // say "expected i32". Other JSON types name their type.
  const Case cases[] = {
      {"6", "invalid value: 6, " + std::string(kOneOf)},
      {"99", "invalid value: 99, " + std::string(kOneOf)},
      {"102", "invalid value: 102, " + std::string(kOneOf)},
      {"1007", "invalid value: 1007, " + std::string(kOneOf)},
      {"1999", "invalid value: 1999, " + std::string(kOneOf)},
      {"2002", "invalid value: 2002, " + std::string(kOneOf)},
      {"-1", "invalid value: -1, " + std::string(kOneOf)},
      {"2.0", "invalid type: floating point `2.0`, expected i32"},
      {"2147483648", "invalid value: integer `2147483648`, expected i32"},
      {"-2147483649", "invalid value: integer `-2147483649`, expected i32"},
      {"\"2\"", "invalid type: string \"2\", expected i32"},
      {"null", "invalid type: null, expected i32"},
      {"true", "invalid type: boolean `true`, expected i32"},
      {"[2]", "invalid type: sequence, expected i32"},
      {"{}", "invalid type: map, expected i32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    rapidjson::Document doc;
    doc.Parse(c.json);
    // Every case is valid JSON, so each failure comes from read_error_code and not from the
    // parser.
    ASSERT_FALSE(doc.HasParseError());
    auto read = read_error_code(doc);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.error);
  }
}

}  // namespace
}  // namespace nimbrel_model
