// Feeds arbitrary bytes to the JSON record readers and the argument reader. What a reader accepts must be
// written back as JSON that reads as the same record.

#include "base/testing/fuzz_check.hpp"
#include "nimbrel-model/src/records.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace nimbrel_model;

using base::testing::check;

namespace {

// Every rejection must carry a non-empty explanation, so no reader may fail without saying why.
void check_error_text(const std::string& error) { check(!error.empty()); }

}  // namespace

// The same bytes go to all three string readers. Whatever a reader accepts is written by its
// matching writer and read again, and that second read must succeed and compare equal, so reader
// and writer agree on every accepted record.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (auto user = read_user_info(text)) {
    auto again = read_user_info(user_info_response_body(*user));
    check(again.ok() && *again == *user);
  } else {
    check_error_text(user.error());
  }

  if (auto token = read_token_response(text)) {
    auto again = read_token_response(token_response_body(*token));
    check(again.ok() && *again == *token);
  } else {
    check_error_text(token.error());
  }

  if (auto error = read_error_response(text)) {
    auto again = read_error_response(write_error_response(*error));
    check(again.ok() && *again == *error);
  } else {
    check_error_text(error.error());
  }

  rapidjson::Document document;
  // Iterative parsing keeps deeply nested input from recursing on the stack, and encoding
  // validation refuses invalid UTF-8. Only a document that parses reaches
  // read_oauth_redirect_argument, and here only what it accepts is checked.
  document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
  if (!document.HasParseError()) {
    if (auto redirect = read_oauth_redirect_argument(document)) {
      rapidjson::Document written;
      const std::string json = write_oauth_redirect(*redirect);
      // The writer's output must itself be valid JSON before it can be read back.
      written.Parse(json.data(), json.size());
      check(!written.HasParseError());
      auto again = read_oauth_redirect_argument(written);
      check(again.ok() && *again == *redirect);
    }
  }
  return 0;
}
