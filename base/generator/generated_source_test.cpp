/*
 * Checks the shared generator helpers against their exact output text: the count of arguments, the
 * escaping of literals byte by byte, and functions defined with and without namespaces.
 */
#include "base/generator/generated_source.hpp"

#include <gtest/gtest.h>

namespace base::generator {
namespace {

TEST(GeneratedSource, GeneratorsTakeAnInputAnOutputAndAFunctionName) {
  const char* args[] = {"generate_x", "in dir", "out.cpp", "ns::table", "extra"};
  // argc is 4 while args has five entries, so "extra" is never read.
  const auto read = read_invocation(4, args, "generate_x", "<input folder>");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->input, "in dir");
  EXPECT_EQ(read->output, "out.cpp");
  EXPECT_EQ(read->function, "ns::table");
  // Too few arguments and too many (argc 1, 3 or 5) give the same usage text.
  for (int argc : {1, 3, 5}) {
    const auto wrong = read_invocation(argc, args, "generate_x", "<input folder>");
    ASSERT_FALSE(wrong.ok()) << argc;
    EXPECT_EQ(wrong.error(), "usage: generate_x <input folder> <output .cpp> <qualified function name>") << argc;
  }
}

TEST(GeneratedSource, LiteralsHoldTheBytesExactly) {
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
  // A plain name gets no namespace around it.
  EXPECT_EQ(function_definition("table", "int", "1"), "int table() {\n  return 1;\n}\n");
}

}  // namespace
}  // namespace base::generator
