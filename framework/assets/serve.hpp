#pragma once
// Answers a request of the web view from the asset table: the path is cleaned and looked up, and a
// path that is not there is tried as "<path>.html", then "<path>/index.html", then "index.html", so
// that every route of the page is answered with the document.
//
//   auto served = fw::assets::serve(context.assets, webkit_uri_scheme_request_get_path(request), "app::assets");

#include "framework/assets/asset_table.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace fw::assets {

struct Served {
  std::string body;
  std::string content_type;
};

// `request_path` is the URL's path alone (no query or fragment), still percent-encoded. The fallback lines
// ("Asset `x` not found; fallback to x.html") are logged at debug under `log_target`. Nothing only if even
// "/index.html" cannot be read (a table without it, or with a damaged one).
std::optional<Served> serve(const AssetTable& table, std::string_view request_path, std::string_view log_target);

}  // namespace fw::assets
