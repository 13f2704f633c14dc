#pragma once
// The page's event listeners, per web view: which callback of the page hears which event. Thread-safe.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct Listener {
  std::uint64_t id;  // the registration id the page gets back (eventId)
  std::string event;
  std::uint64_t callback;  // the page's callback id
};

class ListenerTable {
 public:
  std::uint64_t add(std::string_view webview, std::string_view event, std::uint64_t callback);
  bool remove(std::string_view webview, std::string_view event, std::uint64_t id);
  // Forgets every listener of a web view (its document was replaced).
  void clear(std::string_view webview);
  // The listeners of `event` in `webview`, in registration order.
  std::vector<Listener> of(std::string_view webview, std::string_view event) const;
  std::vector<std::string> webviews() const;

 private:
  mutable std::mutex mutex_;
  std::uint64_t next_id_ = 1;
  std::map<std::string, std::vector<Listener>, std::less<>> by_webview_;
};

}  // namespace fw
