/*
 * Implements ListenerTable. Every method takes the one mutex, so the map from web view label to
 * listener list is changed and read as a whole, and readers get copies. Ids come from one counter
 * shared by all web views, starting at 1.
 */
#include "framework/plugins/event/listener_table.hpp"

#include <algorithm>

namespace fw {

std::uint64_t ListenerTable::add(std::string_view webview, std::string_view event, std::uint64_t callback) {
  std::lock_guard lock(mutex_);
  // An id is not given out again after remove or clear, since the counter only goes up.
  const std::uint64_t id = next_id_++;
  auto it = by_webview_.find(webview);
  if (it == by_webview_.end()) it = by_webview_.emplace(std::string(webview), std::vector<Listener>{}).first;
  it->second.push_back(Listener{id, std::string(event), callback});
  return id;
}

bool ListenerTable::remove(std::string_view webview, std::string_view event, std::uint64_t id) {
  std::lock_guard lock(mutex_);
  auto it = by_webview_.find(webview);
  if (it == by_webview_.end()) return false;
  auto& list = it->second;
  // The id and the event must both match, so an eventId sent with the wrong event name removes
  // nothing and returns false.
  auto found =
      std::find_if(list.begin(), list.end(), [&](const Listener& l) { return l.id == id && l.event == event; });
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

void ListenerTable::clear(std::string_view webview) {
  std::lock_guard lock(mutex_);
  // The label's entry stays, with an empty list, so webviews() still lists it.
  if (auto it = by_webview_.find(webview); it != by_webview_.end()) it->second.clear();
}

std::vector<Listener> ListenerTable::of(std::string_view webview, std::string_view event) const {
  std::lock_guard lock(mutex_);
  std::vector<Listener> out;
  if (auto it = by_webview_.find(webview); it != by_webview_.end())
    for (const Listener& l : it->second)
      if (l.event == event) out.push_back(l);
  return out;
}

std::vector<std::string> ListenerTable::webviews() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  // Labels come out in the map's sorted order, including those emptied by clear.
  for (const auto& [label, list] : by_webview_) out.push_back(label);
  return out;
}

}  // namespace fw
