#include "framework/plugins/opener/url_scope.hpp"

#include "framework/acl/glob.hpp"

#include <algorithm>

namespace fw::plugins {

// True when any pattern glob-matches the address; an empty pattern list gives false.
bool url_in_scope(std::string_view url, const std::vector<std::string>& patterns) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [url](const std::string& pattern) { return acl::glob_match(pattern, url); });
}

}  // namespace fw::plugins
