/*
 * Checks that cpp_literal renders bytes as a C++ string literal that holds them exactly, and that
 * function_definition wraps a one-line returning function in a namespace block only when the name
 * is qualified.
 */
#include "framework/generator/generated_source.hpp"

#include <gtest/gtest.h>

namespace fw::generator {
namespace {

TEST(GeneratedSource, LiteralsHoldTheBytesExactly) {
  // Quotes and backslashes get a backslash; other bytes are expected as octal escapes, and the
  // explicit length 5 keeps the leading NUL inside the view.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index.html", R"("/index.html")"},
      {R"(say "hi" \)", R"("say \"hi\" \\")"},
      {"?\?=", R"("\077\077=")"},
      {std::string_view("\0\n\xE2\x82\xAC", 5), R"("\000\012\342\202\254")"},
  };
  for (const auto& [text, literal] : cases) EXPECT_EQ(cpp_literal(text), literal);
}

TEST(GeneratedSource, FunctionsAreDefinedInTheirNamespaces) {
  EXPECT_EQ(function_definition("fw::acl::fixture_acl", "fw::Acl", "fw::Acl()"),
            "namespace fw::acl {\n\nfw::Acl fixture_acl() {\n  return fw::Acl();\n}\n\n}  // namespace fw::acl\n");
  EXPECT_EQ(function_definition("table", "int", "1"), "int table() {\n  return 1;\n}\n");
}

}  // namespace
}  // namespace fw::generator
