/*
 * Keeps a store's map of keys to JSON text in memory and writes it to its file. Reads return
 * copies under mutex_; changes go through entries_to_change, which copies the map when a save is
 * formatting it, so formatting runs without the lock. A change counter, compared with the one of
 * the last save, decides whether save_if_changed writes, and save_mutex_ orders saves and reloads.
 * A file that could not be read is held, and saves refuse to replace it.
 */
#include "framework/plugins/store/store.hpp"

#include "base/json/json_reader.hpp"
#include "base/log/log.hpp"
#include "base/text/debug_quoted.hpp"
#include "framework/plugins/store/atomic_file.hpp"
#include "framework/plugins/store/json_text.hpp"

namespace fw::plugins {
namespace {

// The deepest value a store keeps: its file's object is one level more, and the file must read back.
constexpr std::size_t kMaxValueDepth = base::kMaxJsonDepth - 1;

std::string quoted(const std::filesystem::path& path) { return base::text::debug_quoted(path.string()); }

}  // namespace

Store::Store(std::filesystem::path path, ChangeListener on_change, FileWriter write)
    : path_(std::move(path)), on_change_(std::move(on_change)), write_(write ? std::move(write) : replace_file) {}

std::shared_ptr<Store> Store::open(std::filesystem::path path, ChangeListener on_change, FileWriter write) {
  std::shared_ptr<Store> store(new Store(std::move(path), std::move(on_change), std::move(write)));
  // Loading never fails the open: a bad file leaves the store empty.
  store->load_file();
  return store;
}

void Store::load_file() {
  // Temporary files of processes that have ended are cleared before the read.
  remove_stale_temporary_files(path_);
  auto bytes = read_file_bytes(path_);
  if (!bytes) {
    // A missing file is an ordinary empty store and is not held, so the first save creates it.
    if (bytes.error().missing) return;
    // While held_ is set, every save fails with this reason rather than overwrite the file.
    held_ = bytes.error().reason;
    base::log::warn(kStoreLogTarget,
                    "Could not read store file {} ({}); the store starts empty and will not replace the file.",
                    quoted(path_), *held_);
    return;
  }
  auto entries = parse_store(*bytes);
  if (entries) {
    *entries_ = std::move(*entries);
    return;
  }
  // An unparsable file is first copied aside to "<name>.unreadable"; only when that copy succeeds
  // may later saves replace the original.
  std::filesystem::path kept = path_;
  kept += ".unreadable";
  if (auto copied = replace_file(kept, *bytes); !copied) {
    held_ = copied.error();
    base::log::warn(kStoreLogTarget,
                    "Could not read store file {} ({}) nor keep it as {} ({}); the store starts empty and will not "
                    "replace the file.",
                    quoted(path_), entries.error(), quoted(kept), *held_);
    return;
  }
  base::log::warn(kStoreLogTarget, "Could not read store file {} ({}); kept it as {}, the store starts empty.",
                  quoted(path_), entries.error(), quoted(kept));
}

std::optional<rapidjson::Document> Store::get(std::string_view key) const {
  auto text = get_json(key);
  if (!text) return std::nullopt;
  // The stored text came from storable_json, so it parses.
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

base::Result<void, std::string> Store::set(std::string_view key, const rapidjson::Value& value,
                                           std::optional<std::uint32_t> resource_id) {
  // A bad key's reason gets "key " put in front of it.
  if (auto problem = unwritable_key(key)) return base::err("key " + *problem);
  auto text = storable_json(value, kMaxValueDepth);
  if (!text) return base::err(std::move(text).error());
  {
    std::lock_guard lock(mutex_);
    entries_to_change().insert_or_assign(std::string(key), *text);
  }
  // Listeners run after the lock is released, so a listener may call back into the store.
  announce(Change{key, std::string_view(*text), resource_id});
  return {};
}

bool Store::remove(std::string_view key, std::optional<std::uint32_t> resource_id) {
  {
    std::lock_guard lock(mutex_);
    if (entries_->find(key) == entries_->end()) return false;
    StoreEntries& entries = entries_to_change();  // perhaps a copy: look the key up there
    entries.erase(entries.find(key));
  }
  announce(Change{key, std::nullopt, resource_id});
  return true;
}

void Store::clear(std::optional<std::uint32_t> resource_id) {
  std::shared_ptr<StoreEntries> removed;
  {
    std::lock_guard lock(mutex_);
    if (entries_->empty()) return;
    // Swapping in a fresh map leaves the old one whole, both for a save formatting it and for
    // announcing each removed key; the whole clear counts as a single change.
    removed = std::exchange(entries_, std::make_shared<StoreEntries>());
    ++changes_;
  }
  for (const auto& [key, value] : *removed) announce(Change{key, std::nullopt, resource_id});
}

base::Result<void, std::string> Store::reload() {
  auto bytes = read_file_bytes(path_);
  if (!bytes) return base::err("cannot read the store file " + path_.string() + ": " + bytes.error().reason);
  auto entries = parse_store(*bytes);
  if (!entries) return base::err("cannot read the store file " + path_.string() + ": " + entries.error());
  // After any save that runs, or it would put the map it took over what was just read.
  std::lock_guard save_lock(save_mutex_);
  // The locks are taken in the same order as in write_file: save_mutex_, then mutex_.
  std::lock_guard lock(mutex_);
  entries_ = std::make_shared<StoreEntries>(std::move(*entries));
  saved_changes_ = changes_;  // the map is what the file holds
  // A successful reload releases a held file, so saves may replace it again.
  held_.reset();
  return {};
}

base::Result<void, std::string> Store::save() { return write_file(false); }

base::Result<void, std::string> Store::save_if_changed() { return write_file(true); }

base::Result<void, std::string> Store::write_file(bool only_if_changed) {
  std::lock_guard save_lock(save_mutex_);
  std::error_code ec;
  // A file deleted since the last save is written again even when nothing changed.
  const bool missing = std::filesystem::status(path_, ec).type() == std::filesystem::file_type::not_found;
  std::shared_ptr<const StoreEntries> snapshot;
  std::uint64_t changes = 0;
  std::optional<std::string> held;
  {
    std::lock_guard lock(mutex_);
    if (only_if_changed && !missing && changes_ == saved_changes_) return {};
    held = held_;
    snapshot = entries_;
    changes = changes_;
    // formatting_ makes entries_to_change copy the map rather than change it under format_store.
    if (!held) formatting_ = snapshot.get();
  }
  std::string text;
  if (!held) {
    // Formatted without mutex_, so changes go on meanwhile, on a copy.
    text = format_store(*snapshot);
    std::lock_guard lock(mutex_);
    formatting_ = nullptr;
  }
  base::Result<void, std::string> written =
      held ? base::err("it could not be read and is left as it is (" + *held + ")") : write_(path_, text);
  if (!written) {
    // Only the first of a run of failures is logged; a success resets the flag.
    if (!failure_logged_)
      base::log::error(kStoreLogTarget, "Could not save store file {}: {}", quoted(path_), written.error());
    failure_logged_ = true;
    return written;
  }
  failure_logged_ = false;
  std::lock_guard lock(mutex_);
  ++saves_;
  // Changes made since the map was taken are not in the file: they stay to be saved.
  saved_changes_ = changes;
  return written;
}

std::size_t Store::save_count() const {
  std::lock_guard lock(mutex_);
  return saves_;
}

StoreEntries& Store::entries_to_change() {
  // Example: a save has taken the map and is formatting it; set copies the map and changes the
  // copy, the save writes the old map, and changes_ is left ahead of saved_changes_, so the next
  // save_if_changed writes again.
  if (entries_.get() == formatting_) entries_ = std::make_shared<StoreEntries>(*entries_);
  ++changes_;
  return *entries_;
}

void Store::announce(const Change& change) {
  // Without a listener, changes only change the map.
  if (on_change_) on_change_(*this, change);
}

}  // namespace fw::plugins
