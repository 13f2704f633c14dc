#pragma once
// One open store: a map from keys to JSON values bound to one file. The map is under the store's own lock;
// every change is reported to the listener given at opening, which schedules the save and tells the page.

#include "framework/core/result.hpp"
#include "framework/plugins/store/store_format.hpp"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw::plugins {

class Store : public std::enable_shared_from_this<Store> {
 public:
  // One key set (value holds its compact JSON text) or removed (value empty). `resource_id` is the page's
  // resource through which the change was made, if any.
  struct Change {
    std::string_view key;
    std::optional<std::string_view> value;
    std::optional<std::uint32_t> resource_id;
  };
  using ChangeListener = std::function<void(Store& store, const Change& change)>;

  // Opens the store of `path` and loads its file: a missing or unreadable file, or one that does not hold a
  // JSON object, leaves the store empty.
  static std::shared_ptr<Store> open(std::filesystem::path path, ChangeListener on_change = {});

  const std::filesystem::path& path() const { return path_; }

  // A copy of the key's value; nothing when the key is missing.
  std::optional<rapidjson::Document> get(std::string_view key) const;
  // The key's value as compact JSON text; nothing when the key is missing.
  std::optional<std::string> get_json(std::string_view key) const;
  bool has(std::string_view key) const;
  std::size_t length() const;
  // A copy of the whole map.
  StoreEntries entries() const;

  void set(std::string_view key, const rapidjson::Value& value, std::optional<std::uint32_t> resource_id = {});
  // Removes the key; says whether it was there.
  bool remove(std::string_view key, std::optional<std::uint32_t> resource_id = {});
  // Removes every key.
  void clear(std::optional<std::uint32_t> resource_id = {});

  // Reads the file again and replaces the map with its contents. Fails, leaving the map as it was, when the
  // file cannot be read or does not hold a JSON object.
  Result<void, std::string> reload();

  // Writes the whole map to the file now, replacing it atomically.
  Result<void, std::string> save();
  // How many saves have succeeded.
  std::size_t save_count() const;

 private:
  Store(std::filesystem::path path, ChangeListener on_change);
  void announce(const Change& change);

  const std::filesystem::path path_;
  const ChangeListener on_change_;
  mutable std::mutex mutex_;  // guards entries_ and saves_
  StoreEntries entries_;
  std::size_t saves_ = 0;
  std::mutex save_mutex_;  // one save at a time, so the last save writes the latest map
};

}  // namespace fw::plugins
