#pragma once
// A semantic version (major.minor.patch, optional pre-release and build parts), as the build writes the
// program's own into the application context.

#include <cstdint>
#include <string>

namespace fw {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // "" when none
  std::string build;        // "" when none

  std::string to_string() const;  // "2.1.3-rc.1+build.5"
  bool operator==(const SemVer&) const = default;
};

}  // namespace fw
