/*
 * Feeds body_text a table of bodies and Content-Type values and compares the decoded text,
 * covering declared, quoted, missing and unknown charsets, invalid and cut-off UTF-8, surrogates
 * and the byte-order mark.
 */
#include "nimbrel-network/src/body_text.hpp"

#include <gtest/gtest.h>

namespace nimbrel_network {
namespace {

TEST(BodyTextTest, DecodesByTheDeclaredCharacterSet) {
  struct Row {
    const char* name;
    std::string body;
    const char* content_type;
    std::string text;
  };
  // The Latin-1 rows turn one byte into a two-byte UTF-8 sequence; the unknown-label row shows a
  // failed iconv_open falling back to UTF-8.
  const std::vector<Row> rows = {
      {"no charset: UTF-8", "caf\xC3\xA9", "application/json", "caf\xC3\xA9"},
      {"no Content-Type", "caf\xC3\xA9", "", "caf\xC3\xA9"},
      {"Latin-1", "caf\xE9", "application/json; charset=ISO-8859-1", "caf\xC3\xA9"},
      {"quoted label", "caf\xE9", "text/plain;charset=\"latin1\"", "caf\xC3\xA9"},
      {"unknown label reads as UTF-8", "caf\xC3\xA9", "application/json; charset=no-such-set", "caf\xC3\xA9"},
      {"invalid UTF-8 becomes U+FFFD",
       "a\xFF"
       "b",
       "application/json; charset=utf-8",
       "a\xEF\xBF\xBD"
       "b"},
      {"cut-off sequence", "a\xC3", "application/json", "a\xEF\xBF\xBD"},
      {"surrogate half", "\xED\xA0\x80", "application/json", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"byte-order mark dropped", "\xEF\xBB\xBF{}", "application/json", "{}"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(body_text(row.body, row.content_type), row.text);
  }
}

}  // namespace
}  // namespace nimbrel_network
