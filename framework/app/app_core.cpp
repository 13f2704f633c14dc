/*
 * Ties the backend, bridge, plug-ins and worker pool into one application run. The constructor
 * wires the call routes from the description's grant and scope functions, the plug-in lookup and
 * the command handler, and gives the bridge a callback that routes each call. run() attaches the
 * services, builds the start scripts, opens the window, runs the setup hook and the event loop,
 * then tears down.
 */
#include "framework/app/app_core.hpp"

#include "framework/bridge/page_script.hpp"

#include <cstdio>

namespace fw {

AppCore::AppCore(AppDescription description, std::unique_ptr<backend::Backend> backend,
                 std::shared_ptr<base::WorkerPool> pool, std::shared_ptr<HostServices> services, EventPlugin* events,
                 SetupHook setup, CommandHandler handler, std::string invocation_key,
                 std::vector<std::string> start_scripts, MessageObserver observer)
    : description_(std::move(description)),
      backend_(std::move(backend)),
      pool_(std::move(pool)),
      services_(std::move(services)),
      events_(events),
      setup_(std::move(setup)),
      handler_(std::move(handler)),
      invocation_key_(std::move(invocation_key)),
      start_scripts_(std::move(start_scripts)),
      observer_(std::move(observer)) {
  routes_.granted = description_.granted;
  routes_.scope_urls = description_.scope_urls;
  routes_.plugin = [services = services_.get()](std::string_view name) { return services->plugin(name); };
  // An application command counts as handled only when a handler exists and returns true.
  routes_.app_command = [this](Invoke&& call) { return handler_ && handler_(std::move(call), handle()); };
  bridge_ = std::make_unique<Bridge>(invocation_key_, *backend_,
                                     [this](Invoke&& call) { route_call(routes_, std::move(call)); });
}

int AppCore::run() {
  services_->attach(backend_.get(), events_);

  backend::WebViewOptions webview;
  webview.label = description_.window.label;
  webview.scheme = description_.page.scheme;
  webview.message_channel = description_.page.message_channel;
  webview.document_start_scripts = start_scripts_;
  const PageGlobals& globals = description_.page.globals;
  // The bridge's script follows the given start scripts and precedes every plug-in's non-empty
  // script.
  webview.document_start_scripts.push_back(
      bridge_page_script(invocation_key_, webview.message_channel, globals.bridge));
  for (const auto& plugin : services_->plugins())
    if (std::string script = plugin->page_script(globals); !script.empty())
      webview.document_start_scripts.push_back(std::move(script));

  int status = 0;
  if (auto opened = backend_->open_window(description_.window, webview, *this); !opened) {
    std::fprintf(stderr, "cannot open the window: %s\n", opened.error().c_str());
    status = 1;
  } else {
    bool setup_ok = true;
    if (setup_) {
      if (auto done = setup_(handle()); !done) {
        std::fprintf(stderr, "the setup hook failed: %s\n", done.error().c_str());
        setup_ok = false;
        // A failed setup hook gives status 101 and skips the event loop, but the plug-ins' on_exit
        // and the teardown below still run.
        status = 101;
      }
    }
    if (setup_ok) {
      bridge_->set_ready();
      // A non-negative early-exit status is handed to quit before the loop starts.
      if (int early = services_->early_exit(); early >= 0) backend_->quit(early);
      status = backend_->run();
    }
  }

  // Teardown runs in this order even when the window failed to open: plug-ins' on_exit, then the
  // services detach, then the pool shuts down.
  for (const auto& plugin : services_->plugins()) plugin->on_exit();
  services_->detach();
  pool_->shutdown();
  return status;
}

backend::Asset AppCore::serve_asset(std::string_view path) {
  if (!description_.serve_asset) return {};
  return description_.serve_asset(path);
}

void AppCore::document_committed(std::string_view webview) {
  bridge_->document_committed(webview);
  if (events_) events_->document_replaced(webview);
}

void AppCore::message(std::string_view webview, std::string text, bool local,
                      std::unique_ptr<backend::MessageReply> reply) {
  // An observer that returns true consumes the message before the bridge sees it.
  if (observer_ && observer_(text)) return;
  bridge_->message(webview, description_.window.label, std::move(text), local, std::move(reply));
}

}  // namespace fw
