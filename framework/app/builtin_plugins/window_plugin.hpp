#pragma once
// The built-in "window" and "webview" plug-ins: getters answered from the window as it is now (sizes and
// positions in physical pixels), the monitors, and the maximize toggle.

#include "framework/backend/backend.hpp"
#include "framework/plugin_api/plugin.hpp"

namespace fw {

// A built-in plug-in that answers from the backend's windows.
class BackendPlugin : public Plugin {
 public:
  explicit BackendPlugin(backend::Backend& backend) : backend_(backend) {}

 protected:
  backend::Backend& backend_;
};

class WindowPlugin final : public BackendPlugin {
 public:
  using BackendPlugin::BackendPlugin;
  std::string_view name() const override { return "window"; }
  bool handle(std::string_view command, Invoke&& call) override;
};

class WebviewPlugin final : public BackendPlugin {
 public:
  using BackendPlugin::BackendPlugin;
  std::string_view name() const override { return "webview"; }
  bool handle(std::string_view command, Invoke&& call) override;
};

}  // namespace fw
