#pragma once
// The running application as host code sees it through AppHandle: directories, host events, background
// tasks, plug-ins, the desktop's default handler and exit. Safe to use from any thread, also after the event
// loop has ended (then events and openings fail and exit does nothing).

#include "base/runtime/worker_pool.hpp"
#include "framework/backend/backend.hpp"
#include "framework/plugin_api/app_handle.hpp"
#include "framework/plugin_api/plugin.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fw {

class EventPlugin;

class HostServices final : public AppServices {
 public:
  HostServices(std::string identifier, std::shared_ptr<base::WorkerPool> pool);

  base::Result<std::filesystem::path, std::string> app_data_dir() const override;
  base::Result<std::filesystem::path, std::string> app_local_data_dir() const override;
  base::Result<void, std::string> emit(std::string_view event, std::string payload_json) override;
  void spawn(std::function<void()> task) override;
  Plugin* plugin(std::string_view name) const override;
  base::Result<void, std::string> open_with_default_handler(std::string_view url) override;
  void exit(int status) override;

  // Wiring by the application, before and after the event loop.
  void add_plugin(std::unique_ptr<Plugin> plugin);  // only while building
  const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }
  void attach(backend::Backend* backend, EventPlugin* events);  // on the UI thread
  void detach();
  // An exit asked for before the event loop could take it; -1 for none.
  int early_exit() const;

 private:
  std::string identifier_;
  std::shared_ptr<base::WorkerPool> pool_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  mutable std::mutex mutex_;
  backend::Backend* backend_ = nullptr;
  EventPlugin* events_ = nullptr;
  int early_exit_ = -1;
};

}  // namespace fw
