#pragma once
// Reads the page's "log" command arguments {level 1-5, message, location?} into a log record:
// levels 1..5 become trace, debug, info, warn, error; the target is "webview" or "webview:<location>".

#include "base/core/result.hpp"
#include "base/log/log.hpp"

#include <rapidjson/document.h>

#include <string>

namespace fw::plugins {

struct PageRecord {
  base::log::Level level;
  std::string target;
  std::string message;
};

// Fails with the invalid-arguments text of the argument reader (framework/plugin_api/command_args), e.g.
// "invalid args `level` for command `log`: command log missing required key level".
// `bytes_payload` says that the page sent raw bytes instead of an argument object.
base::Result<PageRecord, std::string> read_page_record(const rapidjson::Value& args, bool bytes_payload);

}  // namespace fw::plugins
