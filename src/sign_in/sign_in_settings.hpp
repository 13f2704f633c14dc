#pragma once
// The sign-in's settings: the OAuth client, the provider's endpoints, the connectivity probe and extra
// trusted authorities. They come from the settings file installed next to the program ("quorvane.conf",
// or the file QUORVANE_SETTINGS names), each key overridable by an environment variable.

#include "base/core/result.hpp"
#include "nimbrel-network/src/network_settings.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::sign_in {

inline constexpr std::string_view kSettingsFileName = "quorvane.conf";

struct SignInSettings {
  std::string client_id;
  std::string client_secret;  // never logged
  std::string authorization_endpoint;
  std::string token_endpoint;
  std::string userinfo_endpoint;
  std::string probe_url;
  std::string ca_file;  // empty: the system's authorities only

  nimbrel_network::NetworkSettings network() const;
};

// Looks an environment variable up: its value, or none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// Reads the settings from the text of a settings file, then applies the environment's overrides. Fails on
// a line that is not "key = value", an unknown or repeated key, or a required key left without a value.
base::Result<SignInSettings, std::string> parse_sign_in_settings(std::string_view text,
                                                                 const EnvironmentLookup& environment);

// Reads the file (QUORVANE_SETTINGS, else `default_file`) and applies the overrides. A missing default
// file counts as empty (the environment may give everything); a file that QUORVANE_SETTINGS names must exist.
base::Result<SignInSettings, std::string> read_sign_in_settings(const std::filesystem::path& default_file,
                                                                const EnvironmentLookup& environment);

// The program's settings: "quorvane.conf" in the directory of the running executable and the process's
// environment. A failure reads "Could not read the sign-in settings: <why>", and is logged so at error level
// (target log_targets::kSignInSettings).
base::Result<SignInSettings, std::string> load_sign_in_settings();

}  // namespace quorvane::sign_in
