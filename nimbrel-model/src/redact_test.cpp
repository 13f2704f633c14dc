/*
 * Checks the two redaction helpers by exact output: redact_secret keeps at most four leading
 * characters, then a marker and the full length, and redact_url_secrets applies it only to the
 * values of secret-bearing query and fragment parameters.
 */
#include "nimbrel-model/src/redact.hpp"

#include <gtest/gtest.h>

namespace nimbrel_model {
namespace {

// The cases fix the cut-off: "short-state" has 11 characters and shows none, while secrets of 12,
// 14 and 19 characters show their first four; the empty secret still reports 0 chars.
TEST(RedactSecret, ShowsFourCharactersOfLongSecretsAndTheLength) {
  EXPECT_EQ(redact_secret("4/7PoCxCuBbWbHtYdPn"), "4/0A\xE2\x80\xA6(19 chars)");
  EXPECT_EQ(redact_secret("ya29.a0AfH6SMB"), "ya29\xE2\x80\xA6(14 chars)");
  EXPECT_EQ(redact_secret("short-state"), "\xE2\x80\xA6(11 chars)");
  EXPECT_EQ(redact_secret(""), "\xE2\x80\xA6(0 chars)");
  // Characters, not bytes: a multi-byte character is never cut.
  EXPECT_EQ(
      redact_secret("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"),
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x80\xA6(12 chars)");
}

TEST(RedactUrlSecrets, RedactsSecretValuesOnly) {
  struct Case {
    const char* url;
    const char* expected;
  };
  // "%2F" is decoded before counting, so the code value counts 19 characters, not 21; "codex" is
  // not taken for "code", and empty or short values are replaced all the same.
  const Case cases[] = {
      {"http://localhost:8000/?state=AbCdEfGhIjKlMnOp&code=4%2F0AbCdEfGhIjKlMnOp&scope=email+profile&authuser=0",
       "http://localhost:8000/?state=AbCd\xE2\x80\xA6(16 chars)&code=4/0A\xE2\x80\xA6(19 "
       "chars)&scope=email+profile&authuser=0"},
      {"http://localhost:8000/", "http://localhost:8000/"},
      {"http://localhost:8000/?", "http://localhost:8000/?"},
      {"http://localhost:8000/?prompt=consent&codex=1", "http://localhost:8000/?prompt=consent&codex=1"},
      {"http://localhost:8000/cb#access_token=ya29.a0AfH6SMBxyz&token_type=Bearer",
       "http://localhost:8000/cb#access_token=ya29\xE2\x80\xA6(17 chars)&token_type=Bearer"},
      {"http://h/?code=abc&refresh_token=&id_token=x&code_verifier=y",
       "http://h/?code=\xE2\x80\xA6(3 chars)&refresh_token=\xE2\x80\xA6(0 chars)&id_token=\xE2\x80\xA6(1 chars)"
       "&code_verifier=\xE2\x80\xA6(1 chars)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(redact_url_secrets(c.url), c.expected);
  }
}

}  // namespace
}  // namespace nimbrel_model
