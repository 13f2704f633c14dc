#include "framework/plugins/store/store_plugin.hpp"

#include "base/json/json_writer.hpp"
#include "framework/plugin_api/command_args.hpp"
#include "framework/plugin_api/command_table.hpp"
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
  std::shared_ptr<StoreRegistry> registry;  // shared with the tasks of page commands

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
  base::JsonWriter payload;
  payload.begin_object().key("path").string(store.path().string()).key("resourceId");
  if (change.resource_id)
    payload.unsigned_integer(*change.resource_id);
  else
    payload.null();
  payload.key("key").string(change.key).key("value");
  if (change.value)
    payload.raw(*change.value);
  else
    payload.null();
  payload.key("exists").boolean(change.value.has_value()).end_object();
  return payload.take();
}

// Places a store name: relative names go into the application data directory.
base::Result<std::filesystem::path, std::string> resolve_store_path(const AppHandle& app, std::string_view name) {
  std::filesystem::path path(name);
  if (path.is_absolute()) return path;
  auto dir = app->app_data_dir();
  if (!dir) return base::err(std::move(dir).error());
  return *dir / path;
}

// Runs `task` on the application's worker pool (or at once when there is no application).
void run_task(const AppHandle& app, std::function<void()> task) {
  if (app)
    app->spawn(std::move(task));
  else
    task();
}

// A page command as the handlers of the command table take it.
struct PageCall {
  std::string_view command;  // the command's own name ("load", "get"...), as its argument errors give it
  Invoke& call;
  AppHandle app;  // where file work runs (at once when there is no application)
  std::shared_ptr<StoreRegistry> registry;
};
using PageCommand = std::function<void(PageCall&)>;

enum class Opening { load, find };

// load {path} -> a new resource id of the (opened) store; get_store {path} -> a resource id of the store
// when it is already open, else null.
void open_for_page(PageCall& page, Opening opening) {
  CommandArgs args(page.command, page.call);
  Responder& responder = page.call.responder;
  auto name = args.string("path");
  if (!name) return responder.reject_text(name.error());
  if (auto allowed = check_page_store_name(*name); !allowed) return responder.reject_text(allowed.error());

  run_task(page.app, [registry = page.registry, app = page.app, name = std::move(*name), responder, opening]() mutable {
    auto path = resolve_store_path(app, name);
    if (!path) return responder.reject_text(path.error());
    if (opening == Opening::load) {
      if (auto fits = check_store_name_length(name, path->parent_path()); !fits)
        return responder.reject_text(fits.error());
    }
    auto store = opening == Opening::load ? registry->open(*path) : registry->find(*path);
    if (!store) return responder.resolve("null");
    responder.resolve(std::to_string(registry->add_resource(std::move(store))));
  });
}

// A page command on a store the page opened.
struct StoreCall {
  PageCall& page;
  const CommandArgs& args;
  std::shared_ptr<Store> store;  // the store the "rid" argument names
  std::uint32_t rid;
  Responder& responder;
};
using StoreCommand = std::function<void(StoreCall&)>;
using KeyCommand = void (*)(StoreCall&, const std::string& key);

// The handler of a command on the store the "rid" argument names.
PageCommand on_store(StoreCommand run) {
  return [run = std::move(run)](PageCall& page) {
    CommandArgs args(page.command, page.call);
    Responder& responder = page.call.responder;
    auto rid = args.u32("rid");
    if (!rid) return responder.reject_text(rid.error());
    auto store = page.registry->resource(*rid);
    if (!store) return responder.reject_text(fmt::format("resource id {} is invalid", *rid));
    StoreCall on{page, args, std::move(store), *rid, responder};
    run(on);
  };
}

// The handler of a command on the "key" of the store the "rid" argument names.
PageCommand with_key(KeyCommand run) {
  return on_store([run](StoreCall& on) {
    auto key = on.args.string("key");
    if (!key) return on.responder.reject_text(key.error());
    run(on, *key);
  });
}

// The map commands are quick and answer at once, in the order the page sent them.

// get {key} -> [value, whether the key is there]
void answer_get(StoreCall& on, const std::string& key) {
  auto value = on.store->get_json(key);
  base::JsonWriter answer;
  answer.begin_array();
  if (value)
    answer.raw(*value).boolean(true);
  else
    answer.null().boolean(false);
  on.responder.resolve(answer.end_array().take());
}

void answer_set(StoreCall& on, const std::string& key) {
  auto value = on.args.value("value");
  if (!value) return on.responder.reject_text(value.error());
  if (auto problem = unwritable_key(key)) return on.responder.reject_text(on.args.invalid("key", *problem));
  if (auto set = on.store->set(key, **value, on.rid); !set)
    return on.responder.reject_text(on.args.invalid("value", set.error()));
  on.responder.resolve("null");
}

void answer_delete(StoreCall& on, const std::string& key) {
  on.responder.resolve(on.store->remove(key, on.rid) ? "true" : "false");
}

void answer_has(StoreCall& on, const std::string& key) { on.responder.resolve(on.store->has(key) ? "true" : "false"); }

enum class Listing { keys, values, entries };

// keys -> [key...], values -> [value...], entries -> [[key, value]...], in key order.
void answer_listing(StoreCall& on, Listing listing) {
  base::JsonWriter answer;
  answer.begin_array();
  for (const auto& [key, value] : on.store->entries()) {
    if (listing == Listing::entries) answer.begin_array();
    if (listing != Listing::values) answer.string(key);
    if (listing != Listing::keys) answer.raw(value);
    if (listing == Listing::entries) answer.end_array();
  }
  on.responder.resolve(answer.end_array().take());
}

void answer_length(StoreCall& on) { on.responder.resolve(std::to_string(on.store->length())); }

// clear and reset: every key goes.
void answer_clear(StoreCall& on) {
  on.store->clear(on.rid);
  on.responder.resolve("null");
}

enum class FileWork { reload, save };

// reload and save read or write the file on the worker pool.
void use_file(StoreCall& on, FileWork work) {
  run_task(on.page.app, [store = on.store, responder = on.responder, work]() mutable {
    auto done = work == FileWork::save ? store->save() : store->reload();
    if (done)
      responder.resolve("null");
    else
      responder.reject_text(done.error());
  });
}

}  // namespace

StorePlugin::StorePlugin() : StorePlugin(std::make_unique<SaveTimer>()) {}

StorePlugin::StorePlugin(std::unique_ptr<SaveTimer> timer) : state_(std::make_shared<State>()) {
  state_->timer = std::move(timer);
  std::weak_ptr<State> weak = state_;
  state_->registry = std::make_shared<StoreRegistry>([weak](Store& store, const Store::Change& change) {
    auto state = weak.lock();
    if (!state) return;
    state->timer->restart(store.shared_from_this());
    if (auto app = state->current_app()) (void)app->emit(kChangeEvent, change_payload(store, change));
  });
}

StorePlugin::~StorePlugin() { state_->timer->stop(); }

base::Result<void, std::string> StorePlugin::init(const AppHandle& app) {
  state_->adopt_app(app);
  return {};
}

SaveTimer& StorePlugin::save_timer() { return *state_->timer; }

base::Result<std::shared_ptr<Store>, std::string> StorePlugin::open(const AppHandle& app, std::string_view name) {
  state_->adopt_app(app);
  auto path = resolve_store_path(app, name);
  if (!path) return base::err(std::move(path).error());
  return state_->registry->open(*path);
}

void StorePlugin::on_exit() {
  state_->timer->stop();
  // A store that cannot be saved now is given up (the store has logged why).
  for (const auto& store : state_->registry->all()) (void)store->save_if_changed();
}

bool StorePlugin::handle(std::string_view command, Invoke&& call) {
  // load and get_store name a store; every other command works on a store the page opened, by its "rid".
  static const CommandTable<PageCommand> commands = {
      {"load", [](PageCall& page) { open_for_page(page, Opening::load); }},
      {"get_store", [](PageCall& page) { open_for_page(page, Opening::find); }},
      {"get", with_key(answer_get)},
      {"set", with_key(answer_set)},
      {"delete", with_key(answer_delete)},
      {"has", with_key(answer_has)},
      {"keys", on_store([](StoreCall& on) { answer_listing(on, Listing::keys); })},
      {"values", on_store([](StoreCall& on) { answer_listing(on, Listing::values); })},
      {"entries", on_store([](StoreCall& on) { answer_listing(on, Listing::entries); })},
      {"length", on_store(answer_length)},
      {"clear", on_store(answer_clear)},
      {"reset", on_store(answer_clear)},
      {"reload", on_store([](StoreCall& on) { use_file(on, FileWork::reload); })},
      {"save", on_store([](StoreCall& on) { use_file(on, FileWork::save); })},
  };
  const PageCommand* run = commands.find(command);
  if (!run) return false;
  PageCall page{command, call, state_->current_app(), state_->registry};
  (*run)(page);
  return true;
}

base::Result<std::shared_ptr<Store>, std::string> open_store(const AppHandle& app, std::string_view name) {
  auto* plugin = app ? app.plugin<StorePlugin>(StorePlugin::kName) : nullptr;
  if (!plugin) return base::err(std::string("the store plug-in is not registered"));
  return plugin->open(app, name);
}

}  // namespace fw::plugins
