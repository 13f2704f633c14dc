#pragma once
// A plug-in: a named set of page commands ("plugin:<name>|<command>"), with hooks for start and exit
// and an optional script added to every page.

#include "base/core/result.hpp"
#include "framework/plugin_api/app_handle.hpp"
#include "framework/plugin_api/invoke.hpp"
#include "framework/plugin_api/page_globals.hpp"

#include <string>
#include <string_view>

namespace fw {

class Plugin {
 public:
  virtual ~Plugin() = default;

  virtual std::string_view name() const = 0;

  // Called when the application is built, in registration order. An error stops start-up. A plug-in that
  // keeps `app` keeps a WeakAppHandle: the application owns its plug-ins.
  virtual base::Result<void, std::string> init(const AppHandle& app) {
    (void)app;
    return {};
  }

  // Handles one granted page command (the part after "|"). Called on the UI thread: answer through
  // call.responder, now or later from any thread, and never block. Returns false for an unknown command.
  virtual bool handle(std::string_view command, Invoke&& call) {
    (void)command;
    (void)call;
    return false;
  }

  // Script added to every page before its own scripts run; empty for none. `globals` names the page's globals.
  virtual std::string page_script(const PageGlobals& globals) const {
    (void)globals;
    return {};
  }

  // Called once when the event loop has ended, in registration order.
  virtual void on_exit() {}
};

}  // namespace fw
