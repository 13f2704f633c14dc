#pragma once
// The plug-in name "oauth", with no commands. The permission list carries a manifest "oauth"
// (permissions/manifests/oauth.json) whose commands a capability could grant; the application registers a
// plug-in of that name so that such a call, once granted, is answered "Command plugin:oauth|<command> not
// found" rather than "Plugin oauth not found". The page's capability grants none of them. The sign-in starts
// its redirect listener itself (command_start_server.hpp) through framework/loopback_listener/.

#include "framework/plugin_api/plugin.hpp"

namespace quorvane::sign_in {

class OauthPlugin : public fw::Plugin {
 public:
  std::string_view name() const override { return "oauth"; }
};

}  // namespace quorvane::sign_in
