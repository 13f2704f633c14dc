#pragma once
// One call over the command bridge: the command, its arguments, who sent it, and where the one answer goes.

#include "base/json/json_string.hpp"  // answers are JSON texts

#include <rapidjson/document.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// Where an answer goes. The bridge implements it; it may be called from any thread and marshals the
// answer to the UI thread itself. Answers for a page that has since reloaded are dropped by the bridge.
class ReplySink {
 public:
  virtual ~ReplySink() = default;
  // `json` is the JSON text of the reply value (ok) or of the error value (!ok).
  virtual void send(bool ok, std::string json) = 0;
};

// Carries exactly one answer back to the page: the first resolve or reject wins, later ones are ignored.
// Copyable; all copies share the one answer.
class Responder {
 public:
  Responder() = default;
  explicit Responder(std::shared_ptr<ReplySink> sink);

  void resolve(std::string json) { answer(true, std::move(json)); }
  void reject(std::string json) { answer(false, std::move(json)); }
  // Rejects with a plain error text (written as a JSON string).
  void reject_text(std::string_view text);

 private:
  struct State {
    std::shared_ptr<ReplySink> sink;
    std::atomic<bool> answered{false};
  };
  void answer(bool ok, std::string json);
  std::shared_ptr<State> state_;
};

struct Invoke {
  std::string command;         // full name as sent: "plugin:store|load" or "get_token"
  rapidjson::Document args;    // the argument object (kObjectType) unless bytes_payload
  bool bytes_payload = false;  // the page sent raw bytes instead of a JSON object
  std::string window_label;    // calling window, "main"
  std::string webview_label;   // calling web view, "main"
  bool local = true;           // the caller is the application's own embedded page
  // For a plug-in command: the "url" patterns that the plug-in's global scope allows ("*" = any run).
  std::vector<std::string> scope_urls;
  Responder responder;
};

}  // namespace fw
