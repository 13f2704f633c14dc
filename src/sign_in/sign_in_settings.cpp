/*
 * Turns the "key = value" lines of a settings file into SignInSettings, lets environment variables
 * override each key, then checks that the required keys are set. kKeys pairs each key name with
 * its environment variable, its SignInSettings member and whether it is required, so parsing,
 * overriding and checking all walk the same table in the same order. read_sign_in_settings chooses
 * and reads the file; load_sign_in_settings supplies the executable's directory and getenv, and
 * logs any failure.
 */
#include "src/sign_in/sign_in_settings.hpp"

#include "base/log/log.hpp"
#include "src/log_targets.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace quorvane::sign_in {
namespace {

// One row of kKeys: field points at the SignInSettings member that both the file key name and the
// environment variable set.
struct Key {
  std::string_view name;
  const char* variable;
  std::string SignInSettings::*field;
  bool required;
};

constexpr std::array<Key, 7> kKeys{{
    {"client_id", "QUORVANE_OAUTH_CLIENT_ID", &SignInSettings::client_id, true},
    {"client_secret", "QUORVANE_OAUTH_CLIENT_SECRET", &SignInSettings::client_secret, true},
    {"authorization_endpoint", "QUORVANE_OAUTH_AUTHORIZATION_URL", &SignInSettings::authorization_endpoint, true},
    {"token_endpoint", "QUORVANE_OAUTH_TOKEN_URL", &SignInSettings::token_endpoint, true},
    {"userinfo_endpoint", "QUORVANE_OAUTH_USERINFO_URL", &SignInSettings::userinfo_endpoint, true},
    {"probe_url", "QUORVANE_PROBE_URL", &SignInSettings::probe_url, true},
    {"ca_file", "QUORVANE_CA_FILE", &SignInSettings::ca_file, false},
}};

// Strips spaces and tabs from both ends and a trailing '\r', so CRLF lines parse like LF lines; a
// leading '\r' is kept.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Linear search of the table; returns null for a name that is not a key.
const Key* find_key(std::string_view name) {
  for (const Key& key : kKeys)
    if (key.name == name) return &key;
  return nullptr;
}

// Resolves /proc/self/exe. On failure the empty path turns the default file into a bare
// "quorvane.conf", relative to the working directory.
std::filesystem::path executable_directory() {
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : executable.parent_path();
}

}  // namespace

nimbrel_network::NetworkSettings SignInSettings::network() const {
  nimbrel_network::NetworkSettings settings;
  settings.probe_url = probe_url;
  settings.extra_ca_file = ca_file;
  return settings;
}

base::Result<SignInSettings, std::string> parse_sign_in_settings(std::string_view text,
                                                                 const EnvironmentLookup& environment) {
  SignInSettings settings;
  // Marks keys the file has already set, so a second occurrence fails. It is keyed by the table's
  // name, which outlives the parsed text.
  std::map<std::string_view, bool> seen;
  int line_number = 0;
  // A last line without '\n' ends at text.size(), and start then moves past the end, which stops
  // the loop; empty text yields no lines at all.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trim(text.substr(start, end - start));
    start = end + 1;
    ++line_number;
    // Only a '#' at the start of the trimmed line makes a comment; a '#' after a value stays part
    // of that value.
    if (line.empty() || line.front() == '#') continue;
    size_t equals = line.find('=');
    // Errors give line numbers and key names but never values, so a malformed line holding a
    // secret is not echoed.
    if (equals == std::string_view::npos) return base::err(fmt::format("line {} is not \"key = value\"", line_number));
    std::string_view name = trim(line.substr(0, equals));
    const Key* key = find_key(name);
    if (!key) return base::err(fmt::format("unknown key `{}` on line {}", name, line_number));
    if (seen[key->name]) return base::err(fmt::format("key `{}` repeated on line {}", name, line_number));
    seen[key->name] = true;
    // Only the first '=' splits the line, so a value may contain '='; an empty value is accepted
    // here and rejected below only if the key is required.
    settings.*(key->field) = std::string(trim(line.substr(equals + 1)));
  }
  // The environment wins over the file. A variable that is set but empty also replaces the value,
  // and a required key then fails the check below.
  for (const Key& key : kKeys)
    if (auto value = environment(key.variable)) settings.*(key.field) = std::move(*value);
  // Required keys are checked in table order, so the error names the first one that is missing.
  for (const Key& key : kKeys)
    if (key.required && (settings.*(key.field)).empty())
      return base::err(fmt::format("no value for `{}` (settings file or {})", key.name, key.variable));
  return settings;
}

base::Result<SignInSettings, std::string> read_sign_in_settings(const std::filesystem::path& default_file,
                                                                const EnvironmentLookup& environment) {
  auto named = environment("QUORVANE_SETTINGS");
  std::filesystem::path file = named ? std::filesystem::path(*named) : default_file;
  std::ifstream stream(file, std::ios::binary);
  // An absent default file falls through to parsing empty text. A file named by QUORVANE_SETTINGS,
  // or a default file that exists but cannot be opened, is an error.
  if (!stream && (named || std::filesystem::exists(file)))
    return base::err(fmt::format("cannot read the settings file {}", file.string()));
  std::ostringstream text;
  if (stream) text << stream.rdbuf();
  auto settings = parse_sign_in_settings(text.str(), environment);
  // Parse errors are prefixed with the file's path.
  if (!settings) return base::err(fmt::format("{}: {}", file.string(), settings.error()));
  return settings;
}

base::Result<SignInSettings, std::string> load_sign_in_settings() {
  // The lambda maps getenv's null to nullopt; an empty variable still counts as set.
  auto settings = read_sign_in_settings(executable_directory() / kSettingsFileName,
                                        [](const char* name) -> std::optional<std::string> {
                                          const char* value = std::getenv(name);
                                          if (!value) return std::nullopt;
                                          return std::string(value);
                                        });
  if (!settings) {
    std::string failure = fmt::format("Could not read the sign-in settings: {}", settings.error());
    base::log::error(log_targets::kSignInSettings, "{}", failure);
    return base::err(std::move(failure));
  }
  return settings;
}

}  // namespace quorvane::sign_in
