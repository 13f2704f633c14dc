#include "framework/plugins/opener/url_scope.hpp"

namespace fw::plugins {

bool glob_matches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;  // the last "*" and where its run would end
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;  // let the last "*" take one more character
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool url_in_scope(std::string_view url, const std::vector<std::string>& patterns) {
  for (const auto& pattern : patterns)
    if (glob_matches(pattern, url)) return true;
  return false;
}

}  // namespace fw::plugins
