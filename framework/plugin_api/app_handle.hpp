#pragma once
// The handle through which host code reaches the running application: directories, events, tasks,
// plug-ins. Copying it only adds a reference; it may be used from any thread. What the application itself
// owns (its plug-ins) keeps a WeakAppHandle instead, so the two never keep each other alive.

#include "base/core/result.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fw {

class Plugin;

// What the application offers host code. The framework's app implements it; tests may fake it.
class AppServices {
 public:
  virtual ~AppServices() = default;

  // The application data directory and the local one (both "<XDG data home>/<identifier>" here).
  // Fails with "UnknownPath" when no home can be found.
  virtual base::Result<std::filesystem::path, std::string> app_data_dir() const = 0;
  virtual base::Result<std::filesystem::path, std::string> app_local_data_dir() const = 0;

  // Sends an event with a JSON payload to every web view's listeners of `event`.
  virtual base::Result<void, std::string> emit(std::string_view event, std::string payload_json) = 0;

  // Runs `task` on the asynchronous runtime's worker pool.
  virtual void spawn(std::function<void()> task) = 0;

  // The registered plug-in of that name, or nullptr.
  virtual Plugin* plugin(std::string_view name) const = 0;

  // Opens an address with the desktop's default handler (no shell involved).
  virtual base::Result<void, std::string> open_with_default_handler(std::string_view url) = 0;

  // Ends the event loop with this exit status.
  virtual void exit(int status) = 0;
};

class AppHandle {
 public:
  AppHandle() = default;
  explicit AppHandle(std::shared_ptr<AppServices> services) : services_(std::move(services)) {}

  AppServices* operator->() const { return services_.get(); }
  AppServices& get() const { return *services_; }
  explicit operator bool() const { return services_ != nullptr; }

  template <class P>
  P* plugin(std::string_view name) const {
    return dynamic_cast<P*>(services_->plugin(name));
  }

 private:
  friend class WeakAppHandle;
  std::shared_ptr<AppServices> services_;
};

// A reference back to the application that does not keep it alive: what a plug-in keeps from init, since
// the application owns its plug-ins. lock() gives a handle while the application exists, else an empty one.
class WeakAppHandle {
 public:
  WeakAppHandle() = default;
  explicit WeakAppHandle(const AppHandle& app) : services_(app.services_) {}

  AppHandle lock() const { return AppHandle(services_.lock()); }

 private:
  std::weak_ptr<AppServices> services_;
};

}  // namespace fw
