#include "framework/plugins/store/store.hpp"

#include "framework/plugins/store/atomic_file.hpp"
#include "framework/plugins/store/json_text.hpp"

namespace fw::plugins {

Store::Store(std::filesystem::path path, ChangeListener on_change)
    : path_(std::move(path)), on_change_(std::move(on_change)) {}

std::shared_ptr<Store> Store::open(std::filesystem::path path, ChangeListener on_change) {
  std::shared_ptr<Store> store(new Store(std::move(path), std::move(on_change)));
  if (auto bytes = read_whole_file(store->path_)) {
    if (auto entries = parse_store(*bytes)) store->entries_ = std::move(*entries);
  }
  return store;
}

std::optional<rapidjson::Document> Store::get(std::string_view key) const {
  auto text = get_json(key);
  if (!text) return std::nullopt;
  return parse_json(*text);
}

std::optional<std::string> Store::get_json(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

bool Store::has(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return entries_.find(key) != entries_.end();
}

std::size_t Store::length() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

StoreEntries Store::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

void Store::set(std::string_view key, const rapidjson::Value& value, std::optional<std::uint32_t> resource_id) {
  std::string text = compact_json(value);
  {
    std::lock_guard lock(mutex_);
    entries_.insert_or_assign(std::string(key), text);
  }
  announce(Change{key, std::string_view(text), resource_id});
}

bool Store::remove(std::string_view key, std::optional<std::uint32_t> resource_id) {
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    entries_.erase(it);
  }
  announce(Change{key, std::nullopt, resource_id});
  return true;
}

void Store::clear(std::optional<std::uint32_t> resource_id) {
  StoreEntries removed;
  {
    std::lock_guard lock(mutex_);
    removed.swap(entries_);
  }
  for (const auto& [key, value] : removed) announce(Change{key, std::nullopt, resource_id});
}

Result<void, std::string> Store::reload() {
  auto bytes = read_whole_file(path_);
  if (!bytes) return err("cannot read the store file " + path_.string());
  auto entries = parse_store(*bytes);
  if (!entries) return err("the store file " + path_.string() + " does not hold a JSON object");
  std::lock_guard lock(mutex_);
  entries_ = std::move(*entries);
  return {};
}

Result<void, std::string> Store::save() {
  std::lock_guard save_lock(save_mutex_);
  std::string text;
  {
    std::lock_guard lock(mutex_);
    text = format_store(entries_);
  }
  auto written = replace_file(path_, text);
  if (written) {
    std::lock_guard lock(mutex_);
    ++saves_;
  }
  return written;
}

std::size_t Store::save_count() const {
  std::lock_guard lock(mutex_);
  return saves_;
}

void Store::announce(const Change& change) {
  if (on_change_) on_change_(*this, change);
}

}  // namespace fw::plugins
