#pragma once
// A page call as the bridge script posts it: the JSON text {key, doc, cmd, args} or {key, doc, cmd, bytes}.

#include "base/core/result.hpp"

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace fw {

struct CallMessage {
  std::string key;           // the run's invocation key as the page sent it
  std::string doc;           // tag of the document that sent the call
  std::string command;       // full command name
  rapidjson::Document args;  // the argument object (null or absent reads as {}), or the byte array
  bool bytes_payload = false;
};

// Reads one posted text. Fails (with a short reason) on anything that is not such a message, and on a text
// nested deeper than the JSON reader's limit ("nested deeper than 128 levels"). A lone UTF-16 surrogate escape
// reads as U+FFFD.
base::Result<CallMessage, std::string> parse_call_message(std::string_view text);

}  // namespace fw
