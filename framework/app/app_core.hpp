#pragma once
// The running application's parts and how they meet: the toolkit backend, the bridge, the plug-ins, the
// worker pool and the services behind AppHandle. Serves the web view's requests and messages.

#include "base/runtime/worker_pool.hpp"
#include "framework/app/app_description.hpp"
#include "framework/app/builder.hpp"
#include "framework/app/host_services.hpp"
#include "framework/backend/backend.hpp"
#include "framework/bridge/bridge.hpp"
#include "framework/bridge/router.hpp"
#include "framework/plugins/event/event_plugin.hpp"

#include <memory>
#include <string>
#include <vector>

namespace fw {

class AppCore final : public backend::PageEvents {
 public:
  AppCore(AppDescription description, std::unique_ptr<backend::Backend> backend, std::shared_ptr<base::WorkerPool> pool,
          std::shared_ptr<HostServices> services, EventPlugin* events, SetupHook setup, CommandHandler handler,
          std::string invocation_key, std::vector<std::string> start_scripts = {}, MessageObserver observer = {});

  int run();
  AppHandle handle() const { return AppHandle(services_); }

  backend::Asset serve_asset(std::string_view path) override;
  void document_committed(std::string_view webview) override;
  void message(std::string_view webview, std::string text, bool local,
               std::unique_ptr<backend::MessageReply> reply) override;

 private:
  AppDescription description_;
  std::unique_ptr<backend::Backend> backend_;
  std::shared_ptr<base::WorkerPool> pool_;
  std::shared_ptr<HostServices> services_;
  EventPlugin* events_;
  SetupHook setup_;
  CommandHandler handler_;
  std::string invocation_key_;
  std::vector<std::string> start_scripts_;  // before the bridge's
  MessageObserver observer_;
  CallRoutes routes_;
  std::unique_ptr<Bridge> bridge_;
};

}  // namespace fw
