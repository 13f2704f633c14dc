#pragma once
// The built-in "app" plug-in: the application's name, version, identifier, bundle type and the framework's
// version, and app-level listener registration (no app-level events exist on this desktop).

#include "framework/plugin_api/plugin.hpp"

#include <string>

namespace fw {

inline constexpr std::string_view kFrameworkVersion = "1.0.0";
// The command that reports the framework's own version.
inline constexpr std::string_view kFrameworkVersionCommand = "framework_version";

class AppInfoPlugin final : public Plugin {
 public:
  AppInfoPlugin(std::string product_name, std::string version, std::string identifier);
  std::string_view name() const override { return "app"; }
  bool handle(std::string_view command, Invoke&& call) override;

 private:
  std::string product_name_;
  std::string version_;
  std::string identifier_;
};

}  // namespace fw
