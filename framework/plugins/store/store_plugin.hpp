#pragma once
// The store plug-in ("store"): key-value stores kept in JSON files of the application data directory,
// offered to host code (open_store) and to the page (load, get, set, delete... by resource id). Changes
// are saved 100 ms after the last of a burst, and at exit every open store that holds changes not saved yet,
// or whose file does not exist, is saved. A store nobody changed never replaces its file, which another
// instance of the program may have saved meanwhile.

#include "base/core/result.hpp"
#include "framework/plugin_api/plugin.hpp"
#include "framework/plugins/store/save_timer.hpp"
#include "framework/plugins/store/store.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace fw::plugins {

class StorePlugin final : public Plugin {
 public:
  static constexpr std::string_view kName = "store";
  // Sent to the page for every change: {path, resourceId, key, value, exists}.
  static constexpr std::string_view kChangeEvent = "store://change";

  StorePlugin();
  // With a save timer of the caller's choice (tests drive it by hand).
  explicit StorePlugin(std::unique_ptr<SaveTimer> timer);
  ~StorePlugin() override;

  std::string_view name() const override { return kName; }
  base::Result<void, std::string> init(const AppHandle& app) override;
  bool handle(std::string_view command, Invoke&& call) override;
  void on_exit() override;

  // Opens a store by name: a relative name is placed in the application data directory, an absolute path is
  // used unchanged. A path opened before gives the store already open, whatever its file holds now.
  base::Result<std::shared_ptr<Store>, std::string> open(const AppHandle& app, std::string_view name);

  SaveTimer& save_timer();

 private:
  struct State;

  std::shared_ptr<State> state_;
};

// Opens a store by name through the application's store plug-in (see StorePlugin::open).
base::Result<std::shared_ptr<Store>, std::string> open_store(const AppHandle& app, std::string_view name);

}  // namespace fw::plugins
