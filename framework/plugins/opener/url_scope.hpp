#pragma once
// The opener's address scope: patterns such as "https://*", where "*" stands for any run of characters
// and every other character stands for itself.

#include <string>
#include <string_view>
#include <vector>

namespace fw::plugins {

// Whether the whole of `text` matches `pattern`.
bool glob_matches(std::string_view pattern, std::string_view text);

// Whether `url` matches one of `patterns` (none: nothing is allowed).
bool url_in_scope(std::string_view url, const std::vector<std::string>& patterns);

}  // namespace fw::plugins
