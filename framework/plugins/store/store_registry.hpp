#pragma once
// The stores of the process, one per file path, kept open from their first opening until the process ends,
// and the page's resource ids that stand for them.

#include "framework/plugins/store/store.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace fw::plugins {

class StoreRegistry {
 public:
  explicit StoreRegistry(Store::ChangeListener on_change) : on_change_(std::move(on_change)) {}

  // The open store of `path` (an absolute path); opens and loads it the first time.
  std::shared_ptr<Store> open(const std::filesystem::path& path);

  // The open store of `path`, or nullptr when it has not been opened.
  std::shared_ptr<Store> find(const std::filesystem::path& path) const;

  // Every open store.
  std::vector<std::shared_ptr<Store>> all() const;

  // A new resource id for `store`.
  std::uint32_t add_resource(std::shared_ptr<Store> store);

  // The store behind a resource id, or nullptr.
  std::shared_ptr<Store> resource(std::uint32_t rid) const;

 private:
  const Store::ChangeListener on_change_;
  mutable std::mutex mutex_;
  std::map<std::filesystem::path, std::shared_ptr<Store>> stores_;
  std::map<std::uint32_t, std::shared_ptr<Store>> resources_;
  std::uint32_t next_rid_ = 1;
};

}  // namespace fw::plugins
