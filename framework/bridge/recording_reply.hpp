#pragma once
// Test support: a reply sink that records the one answer of a call, and a call made from JSON arguments.

#include "framework/plugin/invoke.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace fw {

struct RecordingReply final : ReplySink {
  bool answered = false;
  bool ok = false;
  std::string json;
  void send(bool is_ok, std::string text) override {
    answered = true;
    ok = is_ok;
    json = std::move(text);
  }
};

inline Invoke make_call(std::string command, std::string_view args_json, std::shared_ptr<RecordingReply> reply,
                        bool bytes = false) {
  Invoke call;
  call.command = std::move(command);
  call.args.Parse(args_json.data(), args_json.size());
  call.bytes_payload = bytes;
  call.window_label = "main";
  call.webview_label = "main";
  call.responder = Responder(std::move(reply));
  return call;
}

}  // namespace fw
