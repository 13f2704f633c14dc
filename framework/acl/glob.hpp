#pragma once
// Pattern matching for permission patterns (window labels, address scopes): "*" stands for any run of
// characters, the empty run included; every other character stands for itself.

#include <string_view>

namespace fw::acl {

bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace fw::acl
