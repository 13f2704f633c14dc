#include "framework/plugins/store/store.hpp"

#include "base/json/json_reader.hpp"
#include "base/log/log.hpp"
#include "framework/plugins/store/atomic_file.hpp"
#include "framework/plugins/store/json_text.hpp"
#include "base/text/debug_quoted.hpp"
#include "base/text/utf8.hpp"

namespace fw::plugins {
namespace {

// The deepest value a store keeps: its file's object is one level more, and the file must read back.
constexpr std::size_t kMaxValueDepth = kMaxJsonDepth - 1;

std::string quoted(const std::filesystem::path& path) { return text::debug_quoted(path.string()); }

}  // namespace

Store::Store(std::filesystem::path path, ChangeListener on_change)
    : path_(std::move(path)), on_change_(std::move(on_change)) {}

std::shared_ptr<Store> Store::open(std::filesystem::path path, ChangeListener on_change) {
  std::shared_ptr<Store> store(new Store(std::move(path), std::move(on_change)));
  store->load_file();
  return store;
}

void Store::load_file() {
  remove_stale_temporary_files(path_);
  auto bytes = read_file_bytes(path_);
  if (!bytes) {
    if (bytes.error().missing) return;
    held_ = bytes.error().reason;
    log::warn(kStoreLogTarget,
              "Could not read store file {} ({}); the store starts empty and will not replace the file.",
              quoted(path_), *held_);
    return;
  }
  auto entries = parse_store(*bytes);
  if (entries) {
    *entries_ = std::move(*entries);
    return;
  }
  std::filesystem::path kept = path_;
  kept += ".unreadable";
  if (auto copied = replace_file(kept, *bytes); !copied) {
    held_ = copied.error();
    log::warn(kStoreLogTarget,
              "Could not read store file {} ({}) nor keep it as {} ({}); the store starts empty and will not "
              "replace the file.",
              quoted(path_), entries.error(), quoted(kept), *held_);
    return;
  }
  log::warn(kStoreLogTarget, "Could not read store file {} ({}); kept it as {}, the store starts empty.", quoted(path_),
            entries.error(), quoted(kept));
}

std::optional<rapidjson::Document> Store::get(std::string_view key) const {
  auto text = get_json(key);
  if (!text) return std::nullopt;
  return parse_json(*text);
}

std::optional<std::string> Store::get_json(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = entries_->find(key);
  if (it == entries_->end()) return std::nullopt;
  return it->second;
}

bool Store::has(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return entries_->find(key) != entries_->end();
}

std::size_t Store::length() const {
  std::lock_guard lock(mutex_);
  return entries_->size();
}

StoreEntries Store::entries() const {
  std::lock_guard lock(mutex_);
  return *entries_;
}

Result<void, std::string> Store::set(std::string_view key, const rapidjson::Value& value,
                                     std::optional<std::uint32_t> resource_id) {
  if (!text::is_valid_utf8(key)) return err(std::string("key not valid UTF-8"));
  auto text = storable_json(value, kMaxValueDepth);
  if (!text) return err(std::move(text).error());
  {
    std::unique_lock lock(mutex_);
    entries_to_change(lock).insert_or_assign(std::string(key), *text);
  }
  announce(Change{key, std::string_view(*text), resource_id});
  return {};
}

bool Store::remove(std::string_view key, std::optional<std::uint32_t> resource_id) {
  {
    std::unique_lock lock(mutex_);
    if (entries_->find(key) == entries_->end()) return false;
    // Looked up again: making a copy lets the lock go for a moment.
    if (entries_to_change(lock).erase(std::string(key)) == 0) return false;
  }
  announce(Change{key, std::nullopt, resource_id});
  return true;
}

void Store::clear(std::optional<std::uint32_t> resource_id) {
  std::shared_ptr<StoreEntries> removed;
  {
    std::lock_guard lock(mutex_);
    removed = std::exchange(entries_, std::make_shared<StoreEntries>());
  }
  for (const auto& [key, value] : *removed) announce(Change{key, std::nullopt, resource_id});
}

Result<void, std::string> Store::reload() {
  auto bytes = read_file_bytes(path_);
  if (!bytes) return err("cannot read the store file " + path_.string() + ": " + bytes.error().reason);
  auto entries = parse_store(*bytes);
  if (!entries) return err("cannot read the store file " + path_.string() + ": " + entries.error());
  std::lock_guard lock(mutex_);
  entries_ = std::make_shared<StoreEntries>(std::move(*entries));
  held_.reset();
  return {};
}

Result<void, std::string> Store::save() {
  std::lock_guard save_lock(save_mutex_);
  std::shared_ptr<const StoreEntries> snapshot;
  std::optional<std::string> held;
  {
    std::lock_guard lock(mutex_);
    held = held_;
    snapshot = entries_;
  }
  std::string text;
  if (!held) text = format_store(*snapshot);
  snapshot.reset();  // changes made from now on need no copy
  Result<void, std::string> written =
      held ? err("it could not be read and is left as it is (" + *held + ")") : replace_file(path_, text);
  if (!written) {
    if (!failure_logged_)
      log::error(kStoreLogTarget, "Could not save store file {}: {}", quoted(path_), written.error());
    failure_logged_ = true;
    return written;
  }
  failure_logged_ = false;
  std::lock_guard lock(mutex_);
  ++saves_;
  return written;
}

std::size_t Store::save_count() const {
  std::lock_guard lock(mutex_);
  return saves_;
}

StoreEntries& Store::entries_to_change(std::unique_lock<std::mutex>& lock) {
  // Only saves share the map, and they take their share under the lock: alone here, the map is ours.
  while (entries_.use_count() > 1) {
    std::shared_ptr<StoreEntries> shared = entries_;
    lock.unlock();
    auto copy = std::make_shared<StoreEntries>(*shared);
    lock.lock();
    // Another change may have put its own copy in place meanwhile; then look again.
    if (entries_ == shared) entries_ = std::move(copy);
  }
  return *entries_;
}

void Store::announce(const Change& change) {
  if (on_change_) on_change_(*this, change);
}

}  // namespace fw::plugins
