#pragma once
// The built-in "resources" plug-in. Page-held resources (store handles) stay open until exit here, so
// closing one only checks its id.

#include "framework/plugin_api/command_args.hpp"
#include "framework/plugin_api/plugin.hpp"

namespace fw {

class ResourcesPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "resources"; }
  bool handle(std::string_view command, Invoke&& call) override {
    if (command != "close") return false;
    auto rid = CommandArgs(call.command, call).u64("rid");
    if (!rid)
      call.responder.reject_text(rid.error());
    else
      call.responder.resolve("null");
    return true;
  }
};

}  // namespace fw
