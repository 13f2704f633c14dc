#pragma once
// The content type an asset is served with: a ".svg" path by its extension first, then the content
// where it is recognisable (an HTML document is "text/html"), then the path's extension.

#include <string_view>

namespace fw::assets {

// "text/html" if the bytes start (after blanks) like an HTML document, else empty.
std::string_view sniff_content_type(std::string_view body);

// By the path's extension: ".js" "text/javascript", ".css" "text/css", ".html" "text/html", a few
// other web types; "application/octet-stream" for anything else.
std::string_view content_type_by_extension(std::string_view path);

// The whole decision for a served asset.
std::string_view content_type_for(std::string_view path, std::string_view body);

}  // namespace fw::assets
