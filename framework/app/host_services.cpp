/*
 * Implements the AppServices seen by host code, around a mutex that guards the attached backend,
 * the event plug-in and a pending exit status. attach and detach set and clear those pointers
 * together. emit, open_with_default_handler and exit fail, or record the status, while nothing is
 * attached. Background work goes to the worker pool, and plug-ins are kept in the order they were
 * added.
 */
#include "framework/app/host_services.hpp"

#include "base/core/dirs.hpp"
#include "framework/plugins/event/event_plugin.hpp"

#include <future>

namespace fw {

HostServices::HostServices(std::string identifier, std::shared_ptr<base::WorkerPool> pool)
    : identifier_(std::move(identifier)), pool_(std::move(pool)) {}

base::Result<std::filesystem::path, std::string> HostServices::app_data_dir() const {
  return base::app_data_dir(identifier_);
}

base::Result<std::filesystem::path, std::string> HostServices::app_local_data_dir() const {
  // Resolves to the same directory as app_data_dir, as the tests expect.
  return base::app_data_dir(identifier_);
}

base::Result<void, std::string> HostServices::emit(std::string_view event, std::string payload_json) {
  std::lock_guard lock(mutex_);
  if (!backend_ || !events_) return base::err(std::string("the application is not running"));
  EventPlugin* events = events_;
  // The name and payload are copied into the task so they outlive this call. EventPlugin::emit
  // runs whenever the backend runs posted work.
  backend_->post(
      [events, name = std::string(event), payload = std::move(payload_json)] { events->emit(name, payload); });
  return {};
}

void HostServices::spawn(std::function<void()> task) { pool_->spawn(std::move(task)); }

Plugin* HostServices::plugin(std::string_view name) const {
  for (const auto& plugin : plugins_)
    if (plugin->name() == name) return plugin.get();
  // The first plug-in with a matching name wins; nullptr when none matches.
  return nullptr;
}

base::Result<void, std::string> HostServices::open_with_default_handler(std::string_view url) {
  std::unique_lock lock(mutex_);
  if (!backend_) return base::err(std::string("the application is not running"));
  backend::Backend* backend = backend_;
  // Unlocked before waiting, so attach, detach and exit, which need the mutex, can still run on
  // the UI thread while this call blocks.
  lock.unlock();
  // The desktop's launcher is a UI-thread service: ask there and wait for its answer.
  auto answer = std::make_shared<std::promise<base::Result<void, std::string>>>();
  auto future = answer->get_future();
  backend->run_on_ui_thread([backend, answer, address = std::string(url)] {
    answer->set_value(backend->open_with_default_handler(address));
  });
  // Blocks until the UI-thread task has set the backend's answer.
  return future.get();
}

void HostServices::exit(int status) {
  std::lock_guard lock(mutex_);
  if (backend_)
    backend_->quit(status);
  else if (early_exit_ < 0)
    early_exit_ = status;
}

void HostServices::add_plugin(std::unique_ptr<Plugin> plugin) { plugins_.push_back(std::move(plugin)); }

void HostServices::attach(backend::Backend* backend, EventPlugin* events) {
  std::lock_guard lock(mutex_);
  backend_ = backend;
  events_ = events;
}

void HostServices::detach() {
  std::lock_guard lock(mutex_);
  backend_ = nullptr;
  events_ = nullptr;
}

int HostServices::early_exit() const {
  std::lock_guard lock(mutex_);
  return early_exit_;
}

}  // namespace fw
