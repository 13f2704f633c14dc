#pragma once
// The opener's address scope: whether an address matches one of the "url" patterns of the plug-in's global
// scope, such as "https://*" (see framework/acl/glob.hpp for the pattern form).

#include <string>
#include <string_view>
#include <vector>

namespace fw::plugins {

// Whether `url` matches one of `patterns` (none: nothing is allowed).
bool url_in_scope(std::string_view url, const std::vector<std::string>& patterns);

}  // namespace fw::plugins
