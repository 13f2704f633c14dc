#pragma once
// A semantic version (major.minor.patch, optional pre-release and build parts), read from its text.

#include "base/core/result.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // "" when none
  std::string build;        // "" when none

  std::string to_string() const;
  bool operator==(const SemVer&) const = default;
};

// Reads "1.0.0", "2.1.3-rc.1+build.5". Numbers have no leading zeros; identifiers use [0-9A-Za-z-].
base::Result<SemVer, std::string> parse_semver(std::string_view text);

}  // namespace fw
