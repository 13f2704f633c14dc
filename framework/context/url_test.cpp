/*
 * Parses addresses that must succeed, comparing their parts and written form, and addresses that
 * must fail with an error text that begins with the quoted input.
 */
#include "framework/context/url.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(Url, ReadsAbsoluteAddresses) {
  struct Case {
    std::string_view text;
    Url url;
    std::string_view written;
  };
  // An upper-case scheme and host come back lower-cased while the path keeps its case; a missing
  // path becomes "/", and a query right after the port gets "/" in front.
  const Case cases[] = {
      {"http://localhost:1420/", {"http", "localhost", 1420, "/"}, "http://localhost:1420/"},
      {"http://localhost:1420", {"http", "localhost", 1420, "/"}, "http://localhost:1420/"},
      {"HTTPS://Example.COM/a/b?c=d#e",
       {"https", "example.com", std::nullopt, "/a/b?c=d#e"},
       "https://example.com/a/b?c=d#e"},
      {"http://127.0.0.1:8000?x", {"http", "127.0.0.1", 8000, "/?x"}, "http://127.0.0.1:8000/?x"},
  };
  for (const Case& c : cases) {
    auto url = parse_url(c.text);
    ASSERT_TRUE(url.ok()) << c.text << ": " << url.error();
    EXPECT_EQ(*url, c.url) << c.text;
    EXPECT_EQ(url->to_string(), c.written);
  }
}

TEST(Url, RefusesBadAddresses) {
  // Each fails at a different check: no "://", an empty scheme, an empty host, a port out of
  // range, an empty or non-digit port, a space in the scheme or host, and user information.
  for (std::string_view text : {"", "localhost:1420", "://x", "http://", "http://:80/", "http://x:99999/", "http://x:/",
                                "http://x:1a/", "ht tp://x/", "http://a b/", "http://u@x/"}) {
    auto url = parse_url(text);
    ASSERT_FALSE(url.ok()) << text;
    EXPECT_TRUE(url.error().starts_with("invalid URL \"" + std::string(text) + "\"")) << url.error();
  }
}

}  // namespace
}  // namespace fw
