/*
 * Checks that header() refuses values holding CR, LF or NUL without echoing them in the defect
 * text, and that post_json sets the method, the body and a single Content-Type header.
 */
#include "nimbrel-network/src/prepared_request.hpp"

#include <gtest/gtest.h>

namespace nimbrel_network {
namespace {

TEST(PreparedRequestTest, HeaderValuesThatCouldInjectHeadersAreRefused) {
  struct Row {
    std::string value;
    bool accepted;
  };
  // A tab and non-ASCII UTF-8 bytes are accepted; only CR, LF or NUL refuse a value. The NUL row
  // passes a length of 10 so the string is not cut at the NUL.
  const std::vector<Row> rows = {
      {"Bearer ya29.a0Af", true},     {"Bearer ", true},
      {"Bearer caf\xC3\xA9\t", true}, {"Bearer a\nX-Injected: 1", false},
      {"Bearer a\rb", false},         {std::string("Bearer a\0b", 10), false},
      {"Bearer a\r\n", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    PreparedRequest request = PreparedRequest::get("https://example.test/");
    request.header("Authorization", row.value);
    EXPECT_EQ(request.defect.empty(), row.accepted);
    // A refused value adds no header, so the request then holds none.
    EXPECT_EQ(request.headers.size(), row.accepted ? 1u : 0u);
    // The refused value is not repeated in the defect's text: it is usually a credential.
    if (!row.accepted) {
      EXPECT_EQ(request.defect.find("Bearer a"), std::string::npos);
    }
  }
}

TEST(PreparedRequestTest, JsonPostCarriesItsContentType) {
  PreparedRequest request = PreparedRequest::post_json("https://example.test/token", "{}");
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, "{}");
  ASSERT_EQ(request.headers.size(), 1u);
  EXPECT_EQ(request.headers[0], (std::pair<std::string, std::string>{"Content-Type", "application/json"}));
}

}  // namespace
}  // namespace nimbrel_network
