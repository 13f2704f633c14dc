#pragma once
// The built-in "window" and "webview" plug-ins: getters answered from the window as it is now (sizes and
// positions in physical pixels), the monitors, and the maximize toggle.

#include "framework/backend/backend.hpp"
#include "framework/plugin/plugin.hpp"

namespace fw {

class WindowPlugin final : public Plugin {
 public:
  explicit WindowPlugin(backend::Backend& backend) : backend_(backend) {}
  std::string_view name() const override { return "window"; }
  bool handle(std::string_view command, Invoke&& call) override;

 private:
  backend::Backend& backend_;
};

class WebviewPlugin final : public Plugin {
 public:
  explicit WebviewPlugin(backend::Backend& backend) : backend_(backend) {}
  std::string_view name() const override { return "webview"; }
  bool handle(std::string_view command, Invoke&& call) override;

 private:
  backend::Backend& backend_;
};

}  // namespace fw
