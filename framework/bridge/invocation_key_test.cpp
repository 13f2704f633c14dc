/*
 * Checks that a key is 64 lower-case hex digits and that two calls give two different keys.
 */
#include "framework/bridge/invocation_key.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(InvocationKey, Is64HexDigitsAndDiffersPerCall) {
  auto a = make_invocation_key();
  auto b = make_invocation_key();
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_EQ(a->size(), 64u);
  EXPECT_EQ(a->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(*a, *b);
}

}  // namespace
}  // namespace fw
