#include "framework/plugins/store/store_plugin.hpp"

#include "base/json/json_writer.hpp"
#include "framework/plugin_api/command_args.hpp"
#include "framework/plugins/store/store_name.hpp"
#include "framework/plugins/store/store_registry.hpp"

#include <fmt/format.h>

#include <functional>
#include <mutex>

namespace fw::plugins {

struct StorePlugin::State {
  std::mutex app_mutex;
  WeakAppHandle app;  // where change events go; set by init or the first opening
  std::unique_ptr<SaveTimer> timer;
  std::unique_ptr<StoreRegistry> registry;

  AppHandle current_app() {
    std::lock_guard lock(app_mutex);
    return app.lock();
  }
  void adopt_app(const AppHandle& handle) {
    std::lock_guard lock(app_mutex);
    if (!app.lock()) app = WeakAppHandle(handle);
  }
};

namespace {

std::string change_payload(const Store& store, const Store::Change& change) {
  JsonWriter payload;
  payload.begin_object().key("path").string(store.path().string()).key("resourceId");
  if (change.resource_id) payload.unsigned_integer(*change.resource_id); else payload.null();
  payload.key("key").string(change.key).key("value");
  if (change.value) payload.raw(*change.value); else payload.null();
  payload.key("exists").boolean(change.value.has_value()).end_object();
  return payload.take();
}

// Places a store name: relative names go into the application data directory.
Result<std::filesystem::path, std::string> resolve_store_path(const AppHandle& app, std::string_view name) {
  std::filesystem::path path(name);
  if (path.is_absolute()) return path;
  auto dir = app->app_data_dir();
  if (!dir) return err(std::move(dir).error());
  return *dir / path;
}

// Runs `task` on the application's worker pool (or at once when there is no application).
void run_task(const AppHandle& app, std::function<void()> task) {
  if (app) app->spawn(std::move(task)); else task();
}

}  // namespace

StorePlugin::StorePlugin() : StorePlugin(std::make_unique<SaveTimer>()) {}

StorePlugin::StorePlugin(std::unique_ptr<SaveTimer> timer) : state_(std::make_shared<State>()) {
  state_->timer = std::move(timer);
  std::weak_ptr<State> weak = state_;
  state_->registry = std::make_unique<StoreRegistry>([weak](Store& store, const Store::Change& change) {
    auto state = weak.lock();
    if (!state) return;
    state->timer->restart(store.shared_from_this());
    if (auto app = state->current_app()) (void)app->emit(kChangeEvent, change_payload(store, change));
  });
}

StorePlugin::~StorePlugin() { state_->timer->stop(); }

Result<void, std::string> StorePlugin::init(const AppHandle& app) {
  state_->adopt_app(app);
  return {};
}

SaveTimer& StorePlugin::save_timer() { return *state_->timer; }

Result<std::shared_ptr<Store>, std::string> StorePlugin::open(const AppHandle& app, std::string_view name) {
  state_->adopt_app(app);
  auto path = resolve_store_path(app, name);
  if (!path) return err(std::move(path).error());
  return state_->registry->open(*path);
}

void StorePlugin::on_exit() {
  state_->timer->stop();
  // A store that cannot be saved now is given up (the store has logged why).
  for (const auto& store : state_->registry->all()) (void)store->save_if_changed();
}

bool StorePlugin::handle(std::string_view command, Invoke&& call) {
  if (command == "load" || command == "get_store") {
    open_for_page(command, std::move(call));
    return true;
  }
  static constexpr std::string_view kStoreCommands[] = {"get",   "set",   "delete", "has",    "keys", "values",
                                                         "entries", "length", "clear", "reset", "reload", "save"};
  for (auto known : kStoreCommands) {
    if (command == known) {
      run_on_store(command, std::move(call));
      return true;
    }
  }
  return false;
}

// load {path} -> a new resource id of the (opened) store; get_store {path} -> a resource id of the store
// when it is already open, else null.
void StorePlugin::open_for_page(std::string_view command, Invoke&& call) {
  CommandArgs args(command, call);
  auto name = args.string("path");
  if (!name) return call.responder.reject_text(name.error());
  if (auto allowed = check_page_store_name(*name); !allowed) return call.responder.reject_text(allowed.error());

  AppHandle app = state_->current_app();
  run_task(app, [state = state_, app, name = std::move(*name), responder = call.responder,
                 load = command == "load"]() mutable {
    auto path = resolve_store_path(app, name);
    if (!path) return responder.reject_text(path.error());
    if (load) {
      if (auto fits = check_store_name_length(name, path->parent_path()); !fits)
        return responder.reject_text(fits.error());
    }
    auto store = load ? state->registry->open(*path) : state->registry->find(*path);
    if (!store) return responder.resolve("null");
    responder.resolve(std::to_string(state->registry->add_resource(std::move(store))));
  });
}

void StorePlugin::run_on_store(std::string_view command, Invoke&& call) {
  CommandArgs args(command, call);
  Responder responder = call.responder;
  auto rid = args.u32("rid");
  if (!rid) return responder.reject_text(rid.error());
  auto store = state_->registry->resource(*rid);
  if (!store) return responder.reject_text(fmt::format("resource id {} is invalid", *rid));

  // Reading and writing the file happen on the worker pool; the map commands are quick and answer at once,
  // in the order the page sent them.
  if (command == "reload" || command == "save") {
    run_task(state_->current_app(), [store, responder, save = command == "save"]() mutable {
      auto done = save ? store->save() : store->reload();
      if (done) responder.resolve("null"); else responder.reject_text(done.error());
    });
    return;
  }
  if (command == "keys" || command == "values" || command == "entries") {
    JsonWriter answer;
    answer.begin_array();
    for (const auto& [key, value] : store->entries()) {
      if (command == "entries") answer.begin_array();
      if (command != "values") answer.string(key);
      if (command != "keys") answer.raw(value);
      if (command == "entries") answer.end_array();
    }
    return responder.resolve(answer.end_array().take());
  }
  if (command == "length") return responder.resolve(std::to_string(store->length()));
  if (command == "clear" || command == "reset") {
    store->clear(*rid);
    return responder.resolve("null");
  }

  auto key = args.string("key");
  if (!key) return responder.reject_text(key.error());
  if (command == "get") {
    // [value, whether the key is there]
    auto value = store->get_json(*key);
    JsonWriter answer;
    answer.begin_array();
    if (value) answer.raw(*value).boolean(true); else answer.null().boolean(false);
    return responder.resolve(answer.end_array().take());
  }
  if (command == "has") return responder.resolve(store->has(*key) ? "true" : "false");
  if (command == "delete") return responder.resolve(store->remove(*key, *rid) ? "true" : "false");
  // set
  auto value = args.value("value");
  if (!value) return responder.reject_text(value.error());
  if (auto problem = unwritable_key(*key)) return responder.reject_text(args.invalid("key", *problem));
  if (auto set = store->set(*key, **value, *rid); !set)
    return responder.reject_text(args.invalid("value", set.error()));
  responder.resolve("null");
}

Result<std::shared_ptr<Store>, std::string> open_store(const AppHandle& app, std::string_view name) {
  auto* plugin = app ? app.plugin<StorePlugin>(StorePlugin::kName) : nullptr;
  if (!plugin) return err(std::string("the store plug-in is not registered"));
  return plugin->open(app, name);
}

}  // namespace fw::plugins
