/*
 * Answers permission questions over the generated tables. A command is looked up by binary search,
 * first among the denials and then among the grants; a grant matches when its origin rule passes
 * and the window or web-view label fits one of its glob patterns. Global scopes are found by a
 * linear scan by plug-in name.
 */
#include "framework/acl/acl.hpp"

#include "framework/acl/glob.hpp"

#include <algorithm>

namespace fw::acl {
namespace {

bool any_match(Patterns patterns, std::string_view text) {
  return std::any_of(patterns.begin(), patterns.end(), [text](std::string_view p) { return glob_match(p, text); });
}

const Grant* matching(std::span<const CommandGrants> table, std::string_view command, std::string_view window,
                      std::string_view webview, bool local) {
  // lower_bound needs the table sorted by command name; in an unsorted table an existing command
  // can be missed.
  const auto it = std::lower_bound(table.begin(), table.end(), command,
                                   [](const CommandGrants& entry, std::string_view c) { return entry.command < c; });
  if (it == table.end() || it->command != command) return nullptr;
  for (const Grant& grant : it->grants) {
    if (grant.local && !local) continue;
    if (any_match(grant.windows, window) || any_match(grant.webviews, webview)) return &grant;
  }
  return nullptr;
}

}  // namespace

bool GlobalScope::admits(std::string_view url) const {
  return any_match(allow_urls, url) && !any_match(deny_urls, url);
}

Acl::Acl(std::span<const CommandGrants> allowed, std::span<const CommandGrants> denied,
         std::span<const GlobalScope> scopes, std::span<const Manifest> manifests)
    : allowed_(allowed), denied_(denied), scopes_(scopes), manifests_(manifests) {}

const Grant* Acl::find_grant(std::string_view command, std::string_view window, std::string_view webview,
                             bool local) const {
  // A matching denial wins even when an allowed grant also matches the same caller.
  if (matching(denied_, command, window, webview, local)) return nullptr;
  return matching(allowed_, command, window, webview, local);
}

const GlobalScope* Acl::global_scope(std::string_view plugin) const {
  for (const GlobalScope& scope : scopes_) {
    if (scope.plugin == plugin) return &scope;
  }
  return nullptr;
}

}  // namespace fw::acl
