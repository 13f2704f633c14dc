#pragma once
// A page call for tests: made from a command name and JSON arguments, its one answer kept for the test.

#include "framework/plugin_api/invoke.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace fw::testing {

// The answer of a call. An answer given on another thread is written under `mutex`: lock it to read one.
struct RecordingReply final : ReplySink {
  std::mutex mutex;
  bool answered = false;
  bool ok = false;
  std::string json;
  void send(bool is_ok, std::string text) override {
    std::lock_guard lock(mutex);
    answered = true;
    ok = is_ok;
    json = std::move(text);
  }
};

// A call of `command` with the JSON arguments `args`, from the application's own page in the window and
// web view "main", and where its answer will be.
inline std::pair<Invoke, std::shared_ptr<RecordingReply>> make_call(std::string command, std::string_view args = "{}") {
  auto reply = std::make_shared<RecordingReply>();
  Invoke call;
  call.command = std::move(command);
  call.args.Parse(args.data(), args.size());
  call.window_label = "main";
  call.webview_label = "main";
  call.responder = Responder(reply);
  return {std::move(call), reply};
}

}  // namespace fw::testing
