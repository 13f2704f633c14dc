/*
 * Holds the setup hook and the text quoting it uses for its log line.
 */
#include "src/setup/mod.hpp"

#include "framework/log/log.hpp"
#include "src/setup/store.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

namespace brenlo_lib::setup {

// Ends the process with 101 when the directory cannot be resolved. Otherwise it logs the directory
// and prepares the stores.
fw::Result<void, std::string> setup_app(const fw::AppHandle& app) {
  auto dir = app->app_local_data_dir();
  if (!dir) {
    // Flushed first so earlier standard output is not lost or reordered by _Exit, which does not
    // flush.
    std::fflush(stdout);
    std::fprintf(stderr, "Could not resolve app local data path.: %s\n", dir.error().c_str());
    std::fflush(stderr);
    // Nothing of the program may run after this: no stores are touched, no exit hooks run.
    std::_Exit(101);
  }
  fw::log::info(kLogTarget, "App local data dir: {}", debug_quoted(dir->string()));
  store::setup_stores(app);
  return {};
}

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) out += fmt::format("\\u{{{:x}}}", c);
        else out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

}  // namespace brenlo_lib::setup
