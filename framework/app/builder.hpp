#pragma once
// Assembles the application: plug-ins in registration order, the setup hook, the command handler; build()
// initialises the plug-ins (in that order) and starts the toolkit; App::run() opens the window and runs the
// event loop.

#include "framework/app/app.hpp"
#include "framework/app/app_description.hpp"
#include "base/core/result.hpp"
#include "framework/plugin_api/app_handle.hpp"
#include "framework/plugin_api/invoke.hpp"
#include "framework/plugin_api/plugin.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// Runs once on the UI thread after the window is created and before any page call is served.
using SetupHook = std::function<base::Result<void, std::string>(const AppHandle&)>;
// Takes an application command (a name without "plugin:"); returns false when it does not know the name.
using CommandHandler = std::function<bool(Invoke&&, const AppHandle&)>;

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
  // Benchmarks: a script added to every page before all others. The arrival times of the page's messages are
  // kept and written to standard error on "probe:flush <label>" ("probe:calls <label> <unix ns>..."), the first
  // one at once ("probe:first-call <unix ns> <process CPU ns>"); other "probe:" messages are written out as sent.
  Builder& probe(std::string script);

  // Initialises the plug-ins in order (an error stops here: "plug-in <name> failed to start: <error>"), then
  // starts the toolkit.
  base::Result<std::unique_ptr<App>, std::string> build(AppDescription description);

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupHook setup_;
  CommandHandler handler_;
  bool automation_ = false;
  std::string probe_;
  BackendFactory backend_factory_;
};

}  // namespace fw
