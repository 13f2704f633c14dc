#pragma once
// An absolute URL split into its parts, for addresses fixed in the configuration (scheme "://" host
// [":" port] path, with the path "/" when empty). Not a general URL parser.

#include "base/core/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

struct Url {
  std::string scheme;                 // lower case: "http"
  std::string host;                   // "localhost"
  std::optional<std::uint16_t> port;  // 1420
  std::string path;                   // "/", with any query and fragment

  std::string to_string() const;  // "http://localhost:1420/"
  bool operator==(const Url&) const = default;
};

// Reads "http://localhost:1420/"; fails with a text naming what is wrong.
base::Result<Url, std::string> parse_url(std::string_view text);

}  // namespace fw
