#pragma once
// The plug-in "oauth": registers the loopback redirect listener with the application. The page is granted
// none of its commands; host code starts listeners through fw::plugins::oauth::start (listener.hpp).

#include "framework/plugin_api/plugin.hpp"

namespace fw::plugins::oauth {

class OauthPlugin : public fw::Plugin {
 public:
  std::string_view name() const override { return "oauth"; }
};

}  // namespace fw::plugins::oauth
