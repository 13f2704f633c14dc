#pragma once
// A built-in plug-in whose commands mean nothing in this application (tray, menu, image): every command is
// answered with an error that names it.

#include "framework/plugin_api/plugin.hpp"

#include <string>

namespace fw {

class UnsupportedPlugin final : public Plugin {
 public:
  explicit UnsupportedPlugin(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  bool handle(std::string_view command, Invoke&& call) override {
    call.responder.reject_text("Command plugin:" + name_ + "|" + std::string(command) +
                               " is not supported by this application");
    return true;
  }

 private:
  std::string name_;
};

}  // namespace fw
