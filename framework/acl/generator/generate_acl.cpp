// Build-time resolver of the window command permissions. Reads the plug-ins' permission manifests
// (<dir>/manifests/*.json) and the capabilities (<dir>/*.json), resolves every permission a capability
// names (default sets included, recursively) and writes a C++ source that defines a function returning
// the fw::Acl: the granted and denied commands sorted by name, the plug-ins' global scopes and the
// manifests.
//
//   generate_acl <permissions folder> <output .cpp> <qualified function name>
//
// A manifest: {"key": "opener", "default": ["allow-open-url", …], "commands": ["open_url", …],
//              "permissions": [{"identifier": "allow-default-urls", "scope": {"allow": [{"url": "https://*"}]}}]}
// Each command gives the permissions "allow-<command>" and "deny-<command>" ("_" written "-").
// A capability: {"identifier": …, "local": true, "windows": ["main"], "webviews": [], "permissions": ["core:default",
// …]}

#include "base/generator/generated_source.hpp"

#include <fmt/format.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using base::generator::cpp_literal;
using base::generator::function_definition;
using base::generator::read_invocation;
using base::generator::write_source;

namespace {

[[noreturn]] void fail(const std::string& text) {
  std::fprintf(stderr, "generate_acl: %s\n", text.c_str());
  std::exit(1);
}

struct PermissionDef {
  std::string identifier;
  Strings allow, deny;
  Strings scope_allow, scope_deny;
};

struct ManifestDef {
  std::string key;
  Strings default_set;
  std::vector<PermissionDef> permissions;
  const PermissionDef* find(const std::string& identifier) const {
    for (const auto& p : permissions)
      if (p.identifier == identifier) return &p;
    return nullptr;
  }
};

struct Capability {
  std::string identifier;
  Strings windows, webviews, permissions;
};

rapidjson::Document read_json(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path.string());
  const std::string text(std::istreambuf_iterator<char>(in), {});
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError()) {
    fail(fmt::format("{}: {} at offset {}", path.string(), rapidjson::GetParseError_En(doc.GetParseError()),
                     doc.GetErrorOffset()));
  }
  if (!doc.IsObject()) fail(path.string() + ": not a JSON object");
  return doc;
}

std::string get_string(const rapidjson::Value& object, const char* key, const fs::path& where) {
  const auto it = object.FindMember(key);
  if (it == object.MemberEnd() || !it->value.IsString())
    fail(fmt::format("{}: \"{}\" must be a string", where.string(), key));
  return it->value.GetString();
}

Strings get_strings(const rapidjson::Value& object, const char* key, const fs::path& where) {
  Strings out;
  const auto it = object.FindMember(key);
  if (it == object.MemberEnd()) return out;
  if (!it->value.IsArray()) fail(fmt::format("{}: \"{}\" must be a list", where.string(), key));
  for (const auto& item : it->value.GetArray()) {
    if (!item.IsString()) fail(fmt::format("{}: \"{}\" must list texts", where.string(), key));
    out.emplace_back(item.GetString());
  }
  return out;
}

Strings get_urls(const rapidjson::Value& scope, const char* key, const fs::path& where) {
  Strings out;
  const auto it = scope.FindMember(key);
  if (it == scope.MemberEnd()) return out;
  if (!it->value.IsArray()) fail(fmt::format("{}: scope \"{}\" must be a list", where.string(), key));
  for (const auto& entry : it->value.GetArray()) out.push_back(get_string(entry, "url", where));
  return out;
}

ManifestDef read_manifest(const fs::path& path) {
  const auto doc = read_json(path);
  ManifestDef manifest;
  manifest.key = get_string(doc, "key", path);
  manifest.default_set = get_strings(doc, "default", path);
  for (const std::string& command : get_strings(doc, "commands", path)) {
    std::string dashed = command;
    std::replace(dashed.begin(), dashed.end(), '_', '-');
    manifest.permissions.push_back({"allow-" + dashed, {command}, {}, {}, {}});
    manifest.permissions.push_back({"deny-" + dashed, {}, {command}, {}, {}});
  }
  if (const auto it = doc.FindMember("permissions"); it != doc.MemberEnd()) {
    if (!it->value.IsArray()) fail(path.string() + ": \"permissions\" must be a list");
    for (const auto& entry : it->value.GetArray()) {
      PermissionDef permission;
      permission.identifier = get_string(entry, "identifier", path);
      if (const auto scope = entry.FindMember("scope"); scope != entry.MemberEnd()) {
        permission.scope_allow = get_urls(scope->value, "allow", path);
        permission.scope_deny = get_urls(scope->value, "deny", path);
      }
      if (manifest.find(permission.identifier))
        fail(path.string() + ": permission declared twice: " + permission.identifier);
      manifest.permissions.push_back(std::move(permission));
    }
  }
  return manifest;
}

Capability read_capability(const fs::path& path) {
  const auto doc = read_json(path);
  Capability capability;
  capability.identifier = get_string(doc, "identifier", path);
  if (const auto it = doc.FindMember("local"); it != doc.MemberEnd() && !(it->value.IsBool() && it->value.GetBool()))
    fail(path.string() + ": only capabilities of the application's own page (\"local\": true) are supported");
  capability.windows = get_strings(doc, "windows", path);
  capability.webviews = get_strings(doc, "webviews", path);
  capability.permissions = get_strings(doc, "permissions", path);
  if (capability.windows.empty() && capability.webviews.empty())
    fail(path.string() + ": a capability needs windows or webviews");
  return capability;
}

// The plug-in whose commands a manifest describes: "core:window" → "window".
std::string plugin_of(const std::string& key) { return key.starts_with("core:") ? key.substr(5) : key; }

struct Resolved {
  std::map<std::string, std::set<std::size_t>> allowed, denied;  // full command → capabilities
  std::map<std::string, std::pair<Strings, Strings>> scopes;     // plug-in → allow, deny urls
  std::vector<std::string> scope_order;
};

class Resolver {
 public:
  Resolver(const std::map<std::string, ManifestDef>& manifests, Resolved& out) : manifests_(manifests), out_(out) {}

  void resolve(const std::string& reference, std::size_t capability, std::set<std::string> trail = {}) {
    const std::size_t colon = reference.rfind(':');
    if (colon == std::string::npos) fail("permission without a plug-in: " + reference);
    const std::string key = reference.substr(0, colon);
    const std::string name = reference.substr(colon + 1);
    const auto manifest = manifests_.find(key);
    if (manifest == manifests_.end()) fail("unknown permission " + reference + ": no manifest \"" + key + "\"");
    if (!trail.insert(reference).second) fail("permission sets refer to each other: " + reference);

    if (name == "default") {
      if (manifest->second.default_set.empty()) fail("unknown permission " + reference + ": no default set");
      for (const std::string& entry : manifest->second.default_set)
        resolve(entry.find(':') == std::string::npos ? key + ":" + entry : entry, capability, trail);
      return;
    }
    const PermissionDef* permission = manifest->second.find(name);
    if (!permission) fail("unknown permission " + reference);
    const std::string plugin = plugin_of(key);
    const bool has_commands = !permission->allow.empty() || !permission->deny.empty();
    const bool has_scope = !permission->scope_allow.empty() || !permission->scope_deny.empty();
    if (has_commands && has_scope) fail("command scopes are not supported: " + reference);
    for (const auto& c : permission->allow) out_.allowed["plugin:" + plugin + "|" + c].insert(capability);
    for (const auto& c : permission->deny) out_.denied["plugin:" + plugin + "|" + c].insert(capability);
    if (has_scope) {
      if (!out_.scopes.count(plugin)) out_.scope_order.push_back(plugin);
      auto& [allow, deny] = out_.scopes[plugin];
      for (const auto& u : permission->scope_allow)
        if (std::find(allow.begin(), allow.end(), u) == allow.end()) allow.push_back(u);
      for (const auto& u : permission->scope_deny)
        if (std::find(deny.begin(), deny.end(), u) == deny.end()) deny.push_back(u);
    }
  }

 private:
  const std::map<std::string, ManifestDef>& manifests_;
  Resolved& out_;
};

// Writes each distinct list of texts once as a named array.
class Pool {
 public:
  std::string patterns(const Strings& items) {
    if (items.empty()) return "{}";
    auto [it, inserted] = names_.try_emplace(items, fmt::format("kTexts{}", names_.size()));
    if (inserted) {
      std::string values;
      for (const auto& s : items) values += (values.empty() ? "" : ", ") + cpp_literal(s);
      code += fmt::format("constexpr std::string_view {}[] = {{{}}};\n", it->second, values);
    }
    return it->second;
  }
  std::string code;

 private:
  std::map<Strings, std::string> names_;
};

}  // namespace

int main(int argc, char** argv) {
  const auto invocation = read_invocation(argc, argv, "generate_acl", "<permissions folder>");
  if (!invocation) fail(invocation.error());
  const auto& [dir, output, function] = *invocation;

  std::map<std::string, ManifestDef> manifests;  // sorted by key
  std::vector<fs::path> paths;
  if (!fs::is_directory(dir / "manifests")) fail("no manifests folder in " + dir.string());
  for (const auto& entry : fs::directory_iterator(dir / "manifests"))
    if (entry.path().extension() == ".json") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  for (const auto& path : paths) {
    ManifestDef manifest = read_manifest(path);
    const std::string key = manifest.key;
    if (!manifests.emplace(key, std::move(manifest)).second) fail("manifest declared twice: " + key);
  }

  paths.clear();
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() == ".json") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<Capability> capabilities;
  for (const auto& path : paths) capabilities.push_back(read_capability(path));
  if (capabilities.empty()) fail("no capability in " + dir.string());

  Resolved resolved;
  Resolver resolver(manifests, resolved);
  for (std::size_t i = 0; i < capabilities.size(); ++i)
    for (const auto& reference : capabilities[i].permissions) resolver.resolve(reference, i);

  Pool pool;
  std::string grants_code;
  std::map<std::set<std::size_t>, std::string> grant_arrays;
  auto grants_of = [&](const std::set<std::size_t>& owners) {
    auto [it, inserted] = grant_arrays.try_emplace(owners, fmt::format("kGrants{}", grant_arrays.size()));
    if (inserted) {
      std::string items;
      for (std::size_t i : owners)
        items += fmt::format("{}{{true, {}, {}}}", items.empty() ? "" : ", ", pool.patterns(capabilities[i].windows),
                             pool.patterns(capabilities[i].webviews));
      grants_code += fmt::format("constexpr fw::acl::Grant {}[] = {{{}}};\n", it->second, items);
    }
    return it->second;
  };
  auto command_table = [&](const char* name, const std::map<std::string, std::set<std::size_t>>& commands) {
    if (commands.empty()) return std::string();
    std::string rows;
    for (const auto& [command, owners] : commands)
      rows += fmt::format("    {{{}, {}}},\n", cpp_literal(command), grants_of(owners));
    return fmt::format("constexpr fw::acl::CommandGrants {}[] = {{\n{}}};\n\n", name, rows);
  };
  const std::string allowed_code = command_table("kAllowed", resolved.allowed);
  const std::string denied_code = command_table("kDenied", resolved.denied);

  std::string scopes_code;
  for (const auto& plugin : resolved.scope_order) {
    const auto& [allow, deny] = resolved.scopes.at(plugin);
    scopes_code += fmt::format("    {{{}, {}, {}}},\n", cpp_literal(plugin), pool.patterns(allow), pool.patterns(deny));
  }

  std::string manifests_code;
  std::size_t permission_count = 0, index = 0;
  std::string manifest_rows;
  for (const auto& [key, manifest] : manifests) {
    std::string rows;
    for (const auto& p : manifest.permissions) {
      rows += fmt::format("    {{{}, {}, {}, {}, {}}},\n", cpp_literal(p.identifier), pool.patterns(p.allow),
                          pool.patterns(p.deny), pool.patterns(p.scope_allow), pool.patterns(p.scope_deny));
    }
    permission_count += manifest.permissions.size();
    const std::string permissions_name = rows.empty() ? "{}" : fmt::format("kPermissions{}", index);
    if (!rows.empty())
      manifests_code += fmt::format("constexpr fw::acl::Permission {}[] = {{\n{}}};\n", permissions_name, rows);
    manifest_rows +=
        fmt::format("    {{{}, {}, {}}},\n", cpp_literal(key), pool.patterns(manifest.default_set), permissions_name);
    ++index;
  }

  std::string source =
      fmt::format("// Generated at build time from the permissions in {}; do not edit.\n\n", dir.string());
  source += "#include \"framework/acl/acl.hpp\"\n\nnamespace {\n\n";
  source += pool.code + "\n" + grants_code + "\n" + allowed_code + denied_code;
  if (!scopes_code.empty()) source += "constexpr fw::acl::GlobalScope kScopes[] = {\n" + scopes_code + "};\n\n";
  source += manifests_code + "\nconstexpr fw::acl::Manifest kManifests[] = {\n" + manifest_rows + "};\n\n";
  source += "}  // namespace\n\n";
  source +=
      function_definition(function, "fw::Acl",
                          fmt::format("fw::Acl({}, {}, {}, kManifests)", allowed_code.empty() ? "{}" : "kAllowed",
                                      denied_code.empty() ? "{}" : "kDenied", scopes_code.empty() ? "{}" : "kScopes"));
  if (auto written = write_source(output, source); !written) fail(written.error());
  std::printf("Permissions: %zu granted commands, %zu denied, %zu manifests with %zu permissions\n",
              resolved.allowed.size(), resolved.denied.size(), manifests.size(), permission_count);
  return 0;
}
