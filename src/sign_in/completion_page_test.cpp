/*
 * Checks the completion page's fixed markup and style rules, and that only the script right after
 * "<head>" depends on the host and port. The second test cuts that script out of the page for
 * three addresses, and the remaining text must match in all of them.
 */
#include "src/sign_in/completion_page.hpp"

#include <gtest/gtest.h>

namespace quorvane::sign_in {
namespace {

TEST(CompletionPage, HasTheFixedParts) {
  const std::string page = completion_page("localhost", 8000);
  EXPECT_TRUE(page.starts_with("\n"));
  // find equal to rfind means "<head>" occurs at most once, so the script's place after it is
  // unambiguous; the next assertion makes sure it occurs at all.
  EXPECT_EQ(page.find("<head>"), page.rfind("<head>"));
  ASSERT_NE(page.find("<head>"), std::string::npos);
  EXPECT_NE(page.find("<title>Done!</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Done!</h1>"), std::string::npos);
  EXPECT_NE(page.find("You can close this window. You can <a href='quorvane://'>open the app</a>."), std::string::npos);
  EXPECT_NE(page.find(R"x(If you are not redirected, <a href="javascript:window.close()">click here</a>.)x"),
            std::string::npos);
  // The style rules, in order.
  const char* const rules[] = {"body {",
                               "font-family: sans-serif;",
                               "text-align: center;",
                               "padding: 50px;",
                               "h1 {",
                               "color: #333;",
                               "p {",
                               "font-size: 20px;",
                               "color: #666;",
                               "a {",
                               "color: #007BFF;",
                               "text-decoration: none;",
                               "a:hover {",
                               "text-decoration: underline;"};
  // Each rule is searched from where the previous one was found, so the rules must appear in this
  // order after "<style>", and the last one must come before "</style>".
  std::size_t at = page.find("<style>");
  for (const char* rule : rules) {
    SCOPED_TRACE(rule);
    const std::size_t next = page.find(rule, at);
    ASSERT_NE(next, std::string::npos);
    at = next;
  }
  EXPECT_LT(at, page.find("</style>"));
}

// The script right after "<head>" reports to the address the browser was sent to; the rest of the page is
// the same whatever the address.
TEST(CompletionPage, ScriptIs94BytesForAFourDigitPort) {
  struct Case {
    std::string_view host;
    std::uint16_t port;
    std::string_view script;
  };
  const Case cases[] = {
      {"localhost", 8000,
       R"(<script>fetch("http://localhost:8000/cb",{headers:{"Full-Url":window.location.href}})</script>)"},
      {"localhost", 8003,
       R"(<script>fetch("http://localhost:8003/cb",{headers:{"Full-Url":window.location.href}})</script>)"},
      {"127.0.0.1", 8001,
       R"(<script>fetch("http://127.0.0.1:8001/cb",{headers:{"Full-Url":window.location.href}})</script>)"},
  };
  std::string without_script;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(c.script.size(), 94u);
    std::string page = completion_page(c.host, c.port);
    // 6 is the length of "<head>", so at is the offset where the script starts.
    const std::size_t at = page.find("<head>") + 6;
    EXPECT_EQ(page.substr(at, c.script.size()), c.script);
    page.erase(at, c.script.size());
    // The first case's page, with its script removed, becomes the reference that every later case
    // must equal.
    if (without_script.empty()) without_script = page;
    EXPECT_EQ(page, without_script);
    // Once the reporting script is removed, no other script may be left in the page.
    EXPECT_EQ(page.find("<script>"), std::string::npos);
  }
}

}  // namespace
}  // namespace quorvane::sign_in
