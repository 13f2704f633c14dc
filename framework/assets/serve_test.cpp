/*
 * Tests serve with a log capture attached. Each case checks the body, the content type and the
 * exact debug lines logged under kTarget. Further tests cover a damaged asset that falls back to
 * the document and a table whose document cannot be read.
 */
#include "framework/assets/serve.hpp"

#include "base/testing/log_capture.hpp"
#include "base/testing/read_file.hpp"

#include <gtest/gtest.h>

namespace fw::assets {
AssetTable fixture_table();

namespace {

std::string fixture_file(const std::string& key) { return base::testing::read_file(std::string(FIXTURE_DIST) + key); }

constexpr std::string_view kTarget = "page::assets";

// The three lines logged when every lookup before the last one misses; `path` is the cleaned path,
// without its leading slash.
std::vector<std::string> fallbacks_to_document(const std::string& path) {
  return {"Asset `" + path + "` not found; fallback to " + path + ".html",
          "Asset `" + path + "` not found; fallback to " + path + "/index.html",
          "Asset `" + path + "` not found; fallback to index.html"};
}

class ServeTest : public ::testing::Test {
 protected:
  // Collects every record logged during the test.
  base::testing::LogCapture log_;
};

TEST_F(ServeTest, FollowsTheLookupAndFallbackRules) {
  const std::string document = fixture_file("/index.html");
  struct Case {
    std::string request;
    std::string body;
    std::string type;
    std::vector<std::string> lines;
  };
  // "/assets/" loses its slash and finds no "assets", "assets.html" or "assets/index.html" key, so
  // it logs all three fallbacks. "/guide/" stops at "guide/index.html" after two lines. "/%FFx"
  // shows the invalid byte replaced before lookup and logging.
  const Case cases[] = {
      {"/", document, "text/html", {}},
      {"", document, "text/html", {}},
      {"/index.html", document, "text/html", {}},
      {"/profile", document, "text/html", fallbacks_to_document("profile")},
      {"/whats-for", document, "text/html", fallbacks_to_document("whats-for")},
      {"/assets/", document, "text/html", fallbacks_to_document("assets")},
      {"/index%2Ehtml", document, "text/html", {}},
      {"/index%2ehtml/", document, "text/html", {}},
      {"/Index.html", document, "text/html", fallbacks_to_document("Index.html")},
      {"/logo.svg", document, "image/svg+xml", fallbacks_to_document("logo.svg")},
      {"/assets/index-Fx7aB9cD.js", fixture_file("/assets/index-Fx7aB9cD.js"), "text/javascript", {}},
      {"/assets/index-Kq2LmN0p.css", fixture_file("/assets/index-Kq2LmN0p.css"), "text/css", {}},
      {"/about", fixture_file("/about.html"), "text/html", {"Asset `about` not found; fallback to about.html"}},
      {"/guide/",
       fixture_file("/guide/index.html"),
       "text/html",
       {"Asset `guide` not found; fallback to guide.html", "Asset `guide` not found; fallback to guide/index.html"}},
      {"/%FFx", document, "text/html", fallbacks_to_document("\xEF\xBF\xBDx")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // Records that were already there are skipped, so each case compares only its own lines.
    const auto before = log_.records().size();
    const auto served = serve(fixture_table(), c.request, kTarget);
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(served->body, c.body);
    EXPECT_EQ(served->content_type, c.type);
    const auto entries = log_.records();
    std::vector<std::string> lines;
    for (auto i = before; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].level, base::log::Level::Debug);
      EXPECT_EQ(entries[i].target, kTarget);
      lines.push_back(entries[i].message);
    }
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(ServeTest, ADamagedAssetEndsAtTheDocument) {
  const auto list = fixture_table().list();
  static const unsigned char kGarbage[] = {0xff, 0xff, 0xff};
  // The script key holds bytes that do not decompress, while the document is intact.
  const Asset assets[] = {{"/assets/index-Fx7aB9cD.js", kGarbage}, {"/index.html", list.back().stored}};
  const AssetTable table(assets, {}, {});
  // The script lookup fails, its three fallbacks miss, and the document is served. The type is
  // "text/html" because sniffing the HTML body comes before the ".js" extension.
  const auto served = serve(table, "/assets/index-Fx7aB9cD.js", kTarget);
  ASSERT_TRUE(served.has_value());
  EXPECT_EQ(served->body, fixture_file("/index.html"));
  EXPECT_EQ(served->content_type, "text/html");
  // messages() covers the whole log, so this check also requires that nothing else was logged in
  // this test.
  EXPECT_EQ(log_.messages(), fallbacks_to_document("assets/index-Fx7aB9cD.js"));
}

TEST_F(ServeTest, NothingWhenEvenTheDocumentCannotBeRead) {
  static const unsigned char kGarbage[] = {0xff, 0xff, 0xff};
  // The only key is the document and it cannot be decompressed, so all four lookups for "/" fail
  // and serve returns nullopt.
  const Asset assets[] = {{"/index.html", kGarbage}};
  EXPECT_EQ(serve(AssetTable(assets, {}, {}), "/", kTarget), std::nullopt);
}

}  // namespace
}  // namespace fw::assets
