/*
 * Picks the content type for a served body: content_type_for checks a ".svg" path first, then
 * sniff_content_type's look at the opening of the body, then the extension table, with ASCII-only
 * case-folding helpers doing the comparisons.
 */
#include "framework/assets/content_type.hpp"

#include <array>
#include <utility>

namespace fw::assets {
namespace {

// ASCII only; bytes outside 'A'..'Z', including those of multi-byte characters, are returned
// unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  // Compares only the last suffix.size() characters, ignoring case, so "X.CSS" matches ".css".
  return text.size() >= suffix.size() && starts_with_ignoring_case(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

std::string_view sniff_content_type(std::string_view body) {
  // The markup openings by which a resource of unknown type is recognised as HTML, each followed by
  // a blank or ">".
  static constexpr std::array<std::string_view, 17> kOpenings = {
      "<!doctype html", "<html",  "<head", "<script", "<iframe", "<h1", "<div", "<font", "<table", "<a",
      "<style",         "<title", "<b",    "<body",   "<br",     "<p",  "<!--"};
  // Skips tab, newline, form feed, carriage return and space; a body made only of these, or an
  // empty one, is not HTML.
  const std::size_t start = body.find_first_not_of(std::string_view("\t\n\f\r ", 5));
  if (start == std::string_view::npos) return {};
  const std::string_view text = body.substr(start);
  for (std::string_view opening : kOpenings) {
    // Each opening needs one more character after it, so "<html" alone fails, and that character
    // must be a blank or ">": "<br>" first fails on "<b" (next is 'r') and then matches "<br".
    if (starts_with_ignoring_case(text, opening) && text.size() > opening.size() &&
        (text[opening.size()] == ' ' || text[opening.size()] == '>')) {
      return "text/html";
    }
  }
  return {};
}

std::string_view content_type_by_extension(std::string_view path) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".html", "text/html"},
      {".htm", "text/html"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/vnd.microsoft.icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain"},
      {".wasm", "application/wasm"},
  };
  // The first suffix in table order wins; no entry is a suffix of another, so the order does not
  // change the result.
  for (const auto& [extension, type] : kTypes) {
    if (ends_with_ignoring_case(path, extension)) return type;
  }
  return "application/octet-stream";
}

std::string_view content_type_for(std::string_view path, std::string_view body) {
  // This check is case-sensitive, unlike the table: "logo.svg" with an HTML body is
  // "image/svg+xml", while "LOGO.SVG" goes on to sniffing.
  if (path.ends_with(".svg")) return "image/svg+xml";
  // Sniffing beats the extension: "profile" holding an HTML document is "text/html". "page.html"
  // holding plain words sniffs as empty, falls through to the extension and is also "text/html".
  if (std::string_view sniffed = sniff_content_type(body); !sniffed.empty()) return sniffed;
  return content_type_by_extension(path);
}

}  // namespace fw::assets
