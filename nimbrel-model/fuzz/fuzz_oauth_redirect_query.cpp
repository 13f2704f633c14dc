// Feeds arbitrary bytes to the query reader and to the redaction of URLs. A record read from a query must
// be written as JSON that the argument reader reads as the same record.

#include "base/testing/fuzz_check.hpp"
#include "nimbrel-model/src/records.hpp"
#include "nimbrel-model/src/redact.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace nimbrel_model;

using base::testing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (auto redirect = read_oauth_redirect_query(text)) {
    const std::string json = write_oauth_redirect(*redirect);
    rapidjson::Document written;
    written.Parse(json.data(), json.size());
    check(!written.HasParseError());
    auto again = read_oauth_redirect_argument(written);
    check(again.ok() && *again == *redirect);
  } else {
    check(!redirect.error().empty());
  }

  const std::string redacted = redact_url_secrets(text);
  check(redacted.size() <= text.size() * 20 + 16);
  (void)redact_secret(text);
  return 0;
}
