#pragma once
// The window command permissions, resolved when the program is built: which plug-in commands
// ("plugin:<plugin>|<command>") a window may call, the global scopes of the plug-ins, and the permission
// manifests they were resolved from. An Acl is a view over static data (the generated source's arrays).
// The bridge's router asks find_grant for every plug-in command and answers a refusal itself.
//
//   if (!context.acl.find_grant(call.command, call.window_label, call.webview_label, call.local)) …
//   if (const auto* scope = context.acl.global_scope("opener")) { … scope->allow_urls … }

#include <span>
#include <string_view>

namespace fw::acl {

using Patterns = std::span<const std::string_view>;

// One grant of a command. Context: always the application's own (local) page here.
struct Grant {
  bool local = true;  // only calls from the application's own page
  Patterns windows;   // window label patterns
  Patterns webviews;  // web-view label patterns
};

struct CommandGrants {
  std::string_view command;  // full name, "plugin:store|load"
  std::span<const Grant> grants;
};

// Addresses a plug-in may act on, whatever the command: "url" patterns allowed and denied.
struct GlobalScope {
  std::string_view plugin;
  Patterns allow_urls;
  Patterns deny_urls;
  // Matches an allowed pattern and no denied one.
  bool admits(std::string_view url) const;
};

// One permission of a manifest: "allow-<command>" / "deny-<command>" or a named set with a scope.
struct Permission {
  std::string_view identifier;
  Patterns allow_commands;  // command names within the plug-in, "open_url"
  Patterns deny_commands;
  Patterns scope_allow_urls;
  Patterns scope_deny_urls;
};

struct Manifest {
  std::string_view key;  // "core:window", "opener"
  Patterns default_set;  // permission identifiers; empty when the plug-in has no default set
  std::span<const Permission> permissions;
};

class Acl {
 public:
  Acl() = default;
  // `allowed` and `denied` sorted by command name; everything must outlive the Acl.
  Acl(std::span<const CommandGrants> allowed, std::span<const CommandGrants> denied,
      std::span<const GlobalScope> scopes, std::span<const Manifest> manifests);

  // The grant of `command` that admits a caller in that window and web view, or nullptr. A grant admits
  // a call from the application's own page (`local`) whose window label matches one of its window
  // patterns or whose web-view label matches one of its web-view patterns. A command with a matching
  // denial has no grant.
  const Grant* find_grant(std::string_view command, std::string_view window, std::string_view webview,
                          bool local) const;

  // The plug-in's global scope ("opener"), or nullptr.
  const GlobalScope* global_scope(std::string_view plugin) const;

  std::span<const CommandGrants> allowed() const { return allowed_; }
  std::span<const CommandGrants> denied() const { return denied_; }
  std::span<const GlobalScope> scopes() const { return scopes_; }
  std::span<const Manifest> manifests() const { return manifests_; }

 private:
  std::span<const CommandGrants> allowed_;
  std::span<const CommandGrants> denied_;
  std::span<const GlobalScope> scopes_;
  std::span<const Manifest> manifests_;
};

}  // namespace fw::acl

namespace fw {
using Acl = acl::Acl;
}  // namespace fw
