#pragma once
// The host end of the command bridge: takes each text the page posts, drops what is not a call of this run's
// current document, turns the rest into an Invoke whose answer finds its way back to the same document, and
// hands it on. Calls that arrive before the application is ready wait in order.

#include "framework/backend/backend.hpp"
#include "framework/bridge/document_tracker.hpp"
#include "framework/plugin_api/invoke.hpp"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Bridge {
 public:
  // Made on the UI thread. Answers reach the page through `ui`, which must outlive every answer on its way;
  // `route` takes each accepted call.
  Bridge(std::string invocation_key, backend::Backend& ui, std::function<void(Invoke&&)> route);

  // All on the UI thread.
  void document_committed(std::string_view webview);
  void message(std::string_view webview, std::string_view window, std::string text, bool local,
               std::unique_ptr<backend::MessageReply> reply);
  // From now on calls are routed at once; the ones that waited go first, in arrival order.
  void set_ready();

  struct Pages;  // shared with the answers on their way

 private:
  std::string key_;
  std::shared_ptr<Pages> pages_;
  std::function<void(Invoke&&)> route_;
  bool ready_ = false;
  std::deque<Invoke> waiting_;
  // Replies of refused messages: kept, so the sender's promise stays pending, until its document goes.
  std::vector<std::unique_ptr<backend::MessageReply>> unanswered_;
  void hold_unanswered(std::unique_ptr<backend::MessageReply> reply);
};

}  // namespace fw
