#pragma once
// The application as plug-ins and commands see it, for tests: directories and plug-ins the test sets, and a
// record of what was asked of it (events, addresses opened, tasks).

#include "framework/plugin_api/app_handle.hpp"
#include "framework/plugin_api/plugin.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fw::testing {

class FakeApp : public AppServices {
 public:
  // Empty paths resolve to the "UnknownPath" error.
  std::filesystem::path data_dir;
  std::filesystem::path local_data_dir;
  std::map<std::string, Plugin*, std::less<>> plugins;
  std::optional<std::string> emit_error;  // what emit answers, if it fails (the event is recorded anyway)
  std::optional<std::string> open_error;  // what open_with_default_handler answers, if it fails
  // Spawned tasks run at once on the caller's thread, unless held: then they wait for the test to take them
  // (take_held_tasks) and run them. A task often holds a handle to this app, so the test takes every one it
  // made wait, as the worker pool drops its queue at exit; one left here would keep the app alive for ever.
  bool hold_tasks = false;

  base::Result<std::filesystem::path, std::string> app_data_dir() const override {
    if (data_dir.empty()) return base::err(std::string("UnknownPath"));
    return data_dir;
  }
  base::Result<std::filesystem::path, std::string> app_local_data_dir() const override {
    if (local_data_dir.empty()) return base::err(std::string("UnknownPath"));
    return local_data_dir;
  }
  base::Result<void, std::string> emit(std::string_view event, std::string payload_json) override {
    std::lock_guard lock(mutex_);
    events_.emplace_back(std::string(event), std::move(payload_json));
    if (emit_error) return base::err(*emit_error);
    return {};
  }
  void spawn(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      ++spawned_;
      if (hold_tasks) return held_.push_back(std::move(task));
    }
    task();
  }
  Plugin* plugin(std::string_view name) const override {
    auto it = plugins.find(name);
    return it == plugins.end() ? nullptr : it->second;
  }
  base::Result<void, std::string> open_with_default_handler(std::string_view url) override {
    std::lock_guard lock(mutex_);
    opened_.emplace_back(url);
    if (open_error) return base::err(*open_error);
    return {};
  }
  void exit(int) override {}

  std::vector<std::pair<std::string, std::string>> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::string> opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
  }
  int spawned() const {
    std::lock_guard lock(mutex_);
    return spawned_;
  }
  std::vector<std::function<void()>> take_held_tasks() {
    std::lock_guard lock(mutex_);
    return std::exchange(held_, {});
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> events_;
  std::vector<std::string> opened_;
  int spawned_ = 0;
  std::vector<std::function<void()>> held_;
};

}  // namespace fw::testing
