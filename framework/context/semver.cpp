/*
 * Writes a version as major.minor.patch, adding "-" and the pre-release, then "+" and the build,
 * each only when that part is non-empty.
 */
#include "framework/context/semver.hpp"

#include <fmt/format.h>

namespace fw {

std::string SemVer::to_string() const {
  std::string out = fmt::format("{}.{}.{}", major, minor, patch);
  if (!pre_release.empty()) out += "-" + pre_release;
  if (!build.empty()) out += "+" + build;
  return out;
}

}  // namespace fw
