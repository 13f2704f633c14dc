/*
 * Table-driven tests of sniff_content_type, where only a listed opening followed by a blank or ">"
 * counts as HTML, and of content_type_for's order: ".svg" path, then body, then extension.
 */
#include "framework/assets/content_type.hpp"

#include <gtest/gtest.h>

namespace fw::assets {
namespace {

TEST(ContentType, RecognisesHtmlDocumentsByTheirOpening) {
  // The "<svg" case shows that an opening not in the list is not sniffed, so SVG bodies depend on
  // their extension.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"<!doctype html>\n<html>", "text/html"},
      {"<!DOCTYPE HTML>", "text/html"},
      {"\n\t  <html lang=\"en\">", "text/html"},
      {"<body>", "text/html"},
      {"<p>x</p>", "text/html"},
      {"<!-- c -->", "text/html"},
      {"<html", ""},
      {"<htmlx>", ""},
      {"console.log(1)", ""},
      {"body{color:red}", ""},
      {"", ""},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\">", ""},
  };
  for (const auto& [body, type] : cases) EXPECT_EQ(sniff_content_type(body), type) << body;
}

TEST(ContentType, LabelsSvgByExtensionThenContentThenExtension) {
  struct Case {
    std::string_view path, body, type;
  };
  // "logo.svg" with an HTML body checks that the ".svg" rule runs before sniffing.
  const Case cases[] = {
      {"logo.svg", "<!doctype html><html>", "image/svg+xml"}, {"index.html", "<!doctype html><html>", "text/html"},
      {"profile", "<!doctype html><html>", "text/html"},      {"assets/index-A.js", "export{}", "text/javascript"},
      {"assets/index-A.css", "body{}", "text/css"},           {"page.html", "plain words", "text/html"},
      {"data.bin", "\x01\x02", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(content_type_for(c.path, c.body), c.type) << c.path;
}

}  // namespace
}  // namespace fw::assets
