#pragma once
// What the framework needs to know about the application, taken from its compiled-in context: identity, the
// names of its page's scheme, message channel and globals, the window, the page's assets and the window's
// command grants.

#include "framework/backend/backend.hpp"
#include "framework/plugin_api/page_globals.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The names by which the page and the host find each other, given by the application.
struct PageNames {
  std::string scheme;            // the page is served from "<scheme>://localhost/"
  std::string message_channel;   // the page posts its calls on window.webkit.messageHandlers.<channel>
  std::string asset_log_target;  // the log target of the asset lookup's fallback lines
  PageGlobals globals;           // the globals the host's page scripts define
};

struct AppDescription {
  std::string product_name;
  std::string version;
  std::string identifier;
  PageNames page;
  backend::WindowOptions window;  // the window "main", its default icon included
  // The page's assets: the body and content type answering a request path (as the web view sends it).
  std::function<backend::Asset(std::string_view path)> serve_asset;
  // Whether a grant admits a plug-in command from this window and web view; `local` = our own page.
  std::function<bool(std::string_view command, std::string_view window, std::string_view webview, bool local)> granted;
  // The "url" patterns of a plug-in's global scope.
  std::function<std::vector<std::string>(std::string_view plugin)> scope_urls;
};

}  // namespace fw
