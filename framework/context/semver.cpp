#include "framework/context/semver.hpp"

#include <fmt/format.h>

#include <charconv>

namespace fw {
namespace {

bool is_digits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

bool is_identifier(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-") ==
                           std::string_view::npos;
}

// A numeric part: digits, no leading zero (unless "0"), fits in 64 bits.
bool read_number(std::string_view s, std::uint64_t& out) {
  if (!is_digits(s) || (s.size() > 1 && s[0] == '0')) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Dot-separated identifiers; in a pre-release part, numeric ones have no leading zero.
bool valid_identifiers(std::string_view s, bool pre_release) {
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = s.find('.', start);
    const std::string_view part = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!is_identifier(part)) return false;
    if (pre_release && is_digits(part) && part.size() > 1 && part[0] == '0') return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

std::string SemVer::to_string() const {
  std::string out = fmt::format("{}.{}.{}", major, minor, patch);
  if (!pre_release.empty()) out += "-" + pre_release;
  if (!build.empty()) out += "+" + build;
  return out;
}

base::Result<SemVer, std::string> parse_semver(std::string_view text) {
  const auto invalid = [text](std::string_view why) {
    return base::err(fmt::format("invalid semantic version \"{}\": {}", text, why));
  };
  SemVer version;
  std::string_view core = text;
  if (const std::size_t plus = core.find('+'); plus != std::string_view::npos) {
    version.build = std::string(core.substr(plus + 1));
    core = core.substr(0, plus);
    if (!valid_identifiers(version.build, false)) return invalid("bad build part");
  }
  if (const std::size_t dash = core.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(core.substr(dash + 1));
    core = core.substr(0, dash);
    if (!valid_identifiers(version.pre_release, true)) return invalid("bad pre-release part");
  }
  const std::size_t first = core.find('.');
  const std::size_t second = first == std::string_view::npos ? first : core.find('.', first + 1);
  if (second == std::string_view::npos) return invalid("expected major.minor.patch");
  if (!read_number(core.substr(0, first), version.major) ||
      !read_number(core.substr(first + 1, second - first - 1), version.minor) ||
      !read_number(core.substr(second + 1), version.patch)) {
    return invalid("expected three numbers without leading zeros");
  }
  return version;
}

}  // namespace fw
