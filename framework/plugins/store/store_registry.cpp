/*
 * Keeps one store per normalised path and hands out the page's resource ids, with every lookup and
 * change made under one mutex.
 */
#include "framework/plugins/store/store_registry.hpp"

namespace fw::plugins {

std::shared_ptr<Store> StoreRegistry::open(const std::filesystem::path& path) {
  // Lexical normalisation makes "dir/./x" and "dir/x" one key; it does not follow links.
  const auto key = path.lexically_normal();
  // The lock is held while the file loads, so two first openings of one path still give one store.
  std::lock_guard lock(mutex_);
  auto it = stores_.find(key);
  if (it != stores_.end()) return it->second;
  auto store = Store::open(key, on_change_);
  stores_.emplace(key, store);
  return store;
}

std::shared_ptr<Store> StoreRegistry::find(const std::filesystem::path& path) const {
  std::lock_guard lock(mutex_);
  auto it = stores_.find(path.lexically_normal());
  return it == stores_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Store>> StoreRegistry::all() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Store>> stores;
  // Copies the pointers, so callers can use the stores after the lock is released.
  for (const auto& [path, store] : stores_) stores.push_back(store);
  return stores;
}

std::uint32_t StoreRegistry::add_resource(std::shared_ptr<Store> store) {
  std::lock_guard lock(mutex_);
  // Ids start at 1 and only grow. A store may get many ids, and none is removed here.
  std::uint32_t rid = next_rid_++;
  resources_.emplace(rid, std::move(store));
  return rid;
}

std::shared_ptr<Store> StoreRegistry::resource(std::uint32_t rid) const {
  std::lock_guard lock(mutex_);
  auto it = resources_.find(rid);
  return it == resources_.end() ? nullptr : it->second;
}

}  // namespace fw::plugins
