#pragma once
// One open store: a map from keys to JSON values bound to one file. The map is under the store's own lock;
// every change is reported to the listener given at opening, which schedules the save and tells the page. A
// save formats the map outside the lock, so reading a store that saves waits for no formatting; a change
// meanwhile goes to a copy of the map. The store knows whether it holds changes its file does not have yet,
// so that a store nobody changed does not put its copy over what another program saved to the file.
// A file that exists but cannot be used is never lost: one that cannot be parsed is kept beside the store as
// "<name>.unreadable" before the store starts empty, and one that cannot be read at all is never replaced.

#include "base/core/result.hpp"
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

// The target of the store's log lines (files that cannot be used, saves that fail).
inline constexpr std::string_view kStoreLogTarget = "fw::plugins::store";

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
  // Replaces the file at a path with the text given; replace_file unless a test watches the saves.
  using FileWriter = std::function<base::Result<void, std::string>(const std::filesystem::path&, std::string_view)>;

  // Opens the store of `path` and loads its file, after removing the temporary files that saves of processes
  // that have ended left beside it (see remove_stale_temporary_files). A missing file leaves the store empty.
  // So does a file that cannot be used, with a warning: one that is not a store file (not one UTF-8 JSON
  // object of at most 128 levels) is first copied to "<path>.unreadable" (replacing an older copy); one that
  // cannot be read, or whose copy cannot be made, makes every save of the store fail so that the file stays
  // as it is.
  static std::shared_ptr<Store> open(std::filesystem::path path, ChangeListener on_change = {}, FileWriter write = {});

  const std::filesystem::path& path() const { return path_; }

  // A copy of the key's value; nothing when the key is missing.
  std::optional<rapidjson::Document> get(std::string_view key) const;
  // The key's value as compact JSON text; nothing when the key is missing.
  std::optional<std::string> get_json(std::string_view key) const;
  bool has(std::string_view key) const;
  std::size_t length() const;
  // A copy of the whole map.
  StoreEntries entries() const;

  // Fails, leaving the map as it was, for a value its file could not hold and read back: nested deeper than
  // 127 levels (the file's object is one more), with text that is not UTF-8 (in the key or the value), or with
  // a number JSON cannot write (an infinity). The error says which, e.g. "nested deeper than 127 levels, the
  // most a store keeps".
  base::Result<void, std::string> set(std::string_view key, const rapidjson::Value& value,
                                      std::optional<std::uint32_t> resource_id = {});
  // Removes the key; says whether it was there.
  bool remove(std::string_view key, std::optional<std::uint32_t> resource_id = {});
  // Removes every key.
  void clear(std::optional<std::uint32_t> resource_id = {});

  // Reads the file again and replaces the map with its contents. Fails, leaving the map as it was, when the
  // file cannot be read or is not a store file. A file read this way may be replaced by saves again.
  base::Result<void, std::string> reload();

  // Writes the whole map to the file now, replacing it atomically (through a symbolic link: its target). A
  // failure is logged as an error, once until a save succeeds again.
  base::Result<void, std::string> save();
  // Saves as save() does, but only when the map holds changes not saved yet or the file does not exist;
  // otherwise leaves the file as it is and succeeds. A change made while a save runs is left for the next.
  base::Result<void, std::string> save_if_changed();
  // How many saves have succeeded.
  std::size_t save_count() const;

 private:
  Store(std::filesystem::path path, ChangeListener on_change, FileWriter write);
  void load_file();
  base::Result<void, std::string> write_file(bool only_if_changed);
  // The map, ready to be changed in place and counted as changed; called under the lock. A map a save is
  // formatting is first copied, and the save keeps the old one.
  StoreEntries& entries_to_change();
  void announce(const Change& change);

  const std::filesystem::path path_;
  const ChangeListener on_change_;
  const FileWriter write_;
  mutable std::mutex mutex_;  // guards every member below up to save_mutex_
  std::shared_ptr<StoreEntries> entries_ = std::make_shared<StoreEntries>();
  // The map a save formats outside the lock, if any: it is not changed in place.
  const StoreEntries* formatting_ = nullptr;
  std::uint64_t changes_ = 0;        // counts every change of the map
  std::uint64_t saved_changes_ = 0;  // changes_ as it was when the map last saved (or reloaded) was taken
  std::size_t saves_ = 0;
  std::optional<std::string> held_;  // why the file must not be replaced, if it must not
  std::mutex save_mutex_;  // one save at a time, so the last save writes the latest map; guards failure_logged_
  bool failure_logged_ = false;
};

}  // namespace fw::plugins
