/*
 * Builds the running application: a worker pool and HostServices are created first, then the
 * application's plug-ins are started, an invocation key is made, the toolkit backend is created,
 * and the framework's built-in plug-ins are started against that backend. Each step's error ends
 * build() at once, so a plug-in that fails to start means no backend is ever created. A successful
 * build moves the setup hook, handler, start scripts and observer out of the builder into the
 * AppCore that App wraps.
 */
#include "framework/app/builder.hpp"

#include "framework/app/app_core.hpp"
#include "framework/app/builtin_plugins/app_info_plugin.hpp"
#include "framework/app/builtin_plugins/path_plugin.hpp"
#include "framework/app/builtin_plugins/resources_plugin.hpp"
#include "framework/app/builtin_plugins/unsupported_plugin.hpp"
#include "framework/app/builtin_plugins/window_plugin.hpp"
#include "framework/bridge/invocation_key.hpp"

namespace fw {
namespace {

// Registers the plug-ins and starts each in order; the first failure stops here:
// "plug-in <name> failed to start: <error>".
base::Result<void, std::string> start_plugins(std::vector<std::unique_ptr<Plugin>>& plugins, HostServices& services,
                                              const AppHandle& handle) {
  // The reference is taken before the move so the plug-in can still be initialised once
  // HostServices owns it; a plug-in that fails init is therefore already registered.
  for (auto& plugin : plugins) {
    Plugin& added = *plugin;
    services.add_plugin(std::move(plugin));
    if (auto started = added.init(handle); !started)
      return base::err("plug-in " + std::string(added.name()) + " failed to start: " + started.error());
  }
  // Only reached when every plug-in started; each entry has by then been moved into services.
  plugins.clear();
  return {};
}

}  // namespace

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Builder& Builder::automation(bool allowed) {
  automation_ = allowed;
  return *this;
}

Builder& Builder::backend_factory(BackendFactory factory) {
  backend_factory_ = std::move(factory);
  return *this;
}

Builder& Builder::document_start_script(std::string script) {
  start_scripts_.push_back(std::move(script));
  return *this;
}

Builder& Builder::observe_messages(MessageObserver observer) {
  observer_ = std::move(observer);
  return *this;
}

base::Result<std::unique_ptr<App>, std::string> Builder::build(AppDescription description) {
  auto pool = std::make_shared<base::WorkerPool>();
  auto services = std::make_shared<HostServices>(description.identifier, pool);
  const AppHandle handle(services);

  // The application's plug-ins first, in registration order: the logger is installed before anything else.
  if (auto started = start_plugins(plugins_, *services, handle); !started) return base::err(std::move(started).error());

  auto key = make_invocation_key();
  if (!key) return base::err(std::move(key).error());

  const backend::BackendOptions options{description.product_name, automation_};
  // Tests supply a factory that returns a fake toolkit; without one, the default backend is made
  // from the same options.
  auto made = backend_factory_ ? backend_factory_(options) : backend::make_backend(options);
  if (!made) return base::err(std::move(made).error());
  std::unique_ptr<backend::Backend> ui = std::move(*made);
  // A raw pointer into the backend that is moved into AppCore below; the event plug-in's script
  // callback and the window and webview plug-ins use it.
  backend::Backend* backend = ui.get();

  // The framework's own plug-ins.
  auto events = std::make_unique<EventPlugin>(description.page.globals.bridge,
                                              [backend](std::string_view webview, std::string script) {
                                                backend->evaluate_script(webview, std::move(script));
                                              });
  // Kept after ownership moves into services, so it can be handed to AppCore.
  EventPlugin* event_plugin = events.get();
  std::vector<std::unique_ptr<Plugin>> built_in;
  built_in.push_back(
      std::make_unique<AppInfoPlugin>(description.product_name, description.version, description.identifier));
  built_in.push_back(std::move(events));
  built_in.push_back(std::make_unique<WindowPlugin>(*backend));
  built_in.push_back(std::make_unique<WebviewPlugin>(*backend));
  built_in.push_back(std::make_unique<PathPlugin>());
  built_in.push_back(std::make_unique<ResourcesPlugin>());
  // These three names get plug-ins that reject every command with a message naming it.
  for (const char* name : {"tray", "menu", "image"}) built_in.push_back(std::make_unique<UnsupportedPlugin>(name));
  // Built-ins start after the application's plug-ins, so an application plug-in's init runs before
  // any of theirs.
  if (auto started = start_plugins(built_in, *services, handle); !started) return base::err(std::move(started).error());

  return std::make_unique<App>(std::make_unique<AppCore>(
      std::move(description), std::move(ui), std::move(pool), std::move(services), event_plugin, std::move(setup_),
      std::move(handler_), std::move(*key), std::move(start_scripts_), std::move(observer_)));
}

}  // namespace fw
