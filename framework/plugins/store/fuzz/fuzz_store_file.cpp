// Feeds arbitrary bytes to the store file reader as a file's contents. What it reads must write back as a file
// that reads to the same map, nested no deeper than a store file may be.

#include "base/json/json_reader.hpp"
#include "base/testing/fuzz_check.hpp"
#include "framework/plugins/store/store_format.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace fw::plugins;

using base::testing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto entries = parse_store(bytes);
  if (!entries) {
    check(!entries.error().empty());
    return 0;
  }
  const std::string file = format_store(*entries);
  check(base::json_nesting_depth(file) <= base::kMaxJsonDepth);
  auto again = parse_store(file);
  check(again.ok() && *again == *entries);
  check(format_store(*again) == file);
  return 0;
}
