#pragma once
// Assembles the application: plug-ins in registration order, the setup hook, the command handler; build()
// initialises the plug-ins (in that order) and starts the toolkit; App::run() opens the window and runs the
// event loop.

#include "base/core/result.hpp"
#include "framework/app/app.hpp"
#include "framework/app/app_description.hpp"
#include "framework/plugin_api/app_handle.hpp"
#include "framework/plugin_api/invoke.hpp"
#include "framework/plugin_api/plugin.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Runs once on the UI thread after the window is created and before any page call is served.
using SetupHook = std::function<base::Result<void, std::string>(const AppHandle&)>;
// Takes an application command (a name without "plugin:"); returns false when it does not know the name.
using CommandHandler = std::function<bool(Invoke&&, const AppHandle&)>;
// Sees each page message on the UI thread before the bridge does; returns true when it has consumed the message,
// which then goes no further.
using MessageObserver = std::function<bool(std::string_view text)>;

class Builder {
 public:
  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& setup(SetupHook hook);
  Builder& invoke_handler(CommandHandler handler);
  // Test builds: let a WebDriver session drive the web view.
  Builder& automation(bool allowed);
  // Tests: make the toolkit backend with this instead of the desktop's.
  using BackendFactory =
      std::function<base::Result<std::unique_ptr<backend::Backend>, std::string>(const backend::BackendOptions&)>;
  Builder& backend_factory(BackendFactory factory);
  // A script added to every page before all others (the bridge's included), in the order added.
  Builder& document_start_script(std::string script);
  // Replaces the message observer (none by default).
  Builder& observe_messages(MessageObserver observer);

  // Initialises the plug-ins in order (an error stops here: "plug-in <name> failed to start: <error>"), then
  // starts the toolkit.
  base::Result<std::unique_ptr<App>, std::string> build(AppDescription description);

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupHook setup_;
  CommandHandler handler_;
  bool automation_ = false;
  std::vector<std::string> start_scripts_;
  MessageObserver observer_;
  BackendFactory backend_factory_;
};

}  // namespace fw
