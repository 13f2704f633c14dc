/*
 * Resolves a request path to a body and content type: the path is cleaned once, up to four keys
 * are tried in order, and the type comes from the cleaned path and the body that was found.
 */
#include "framework/assets/serve.hpp"

#include "base/log/log.hpp"
#include "base/text/percent_encoding.hpp"
#include "base/text/utf8.hpp"
#include "framework/assets/content_type.hpp"

namespace fw::assets {

std::optional<Served> serve(const AssetTable& table, std::string_view request_path, std::string_view log_target) {
  // Only one trailing slash is removed, so "/guide/" becomes "/guide".
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = base::text::utf8_lossy(base::text::percent_decode(request_path));
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  std::optional<std::string> body = table.lookup("/" + path);
  if (!body) {
    base::log::debug(log_target, "Asset `{}` not found; fallback to {}.html", path, path);
    body = table.lookup("/" + path + ".html");
  }
  if (!body) {
    base::log::debug(log_target, "Asset `{}` not found; fallback to {}/index.html", path, path);
    body = table.lookup("/" + path + "/index.html");
  }
  if (!body) {
    base::log::debug(log_target, "Asset `{}` not found; fallback to index.html", path);
    body = table.lookup("/index.html");
  }
  if (!body) return std::nullopt;

  Served served;
  // The type uses the requested path, not the key that answered, so a ".svg" request that fell
  // back to the document still gets "image/svg+xml".
  served.content_type = std::string(content_type_for(path, *body));
  served.body = std::move(*body);
  return served;
}

}  // namespace fw::assets
