#pragma once
// Compares captured log lines with the expected ones, in order. An expected line ending in "*" matches any
// line that starts with what precedes the "*" (for texts that come from libcurl or OpenSSL).

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace nimbrel_network::testing {

inline bool line_fits(std::string_view line, std::string_view expected) {
  if (expected.ends_with('*')) return line.starts_with(expected.substr(0, expected.size() - 1));
  return line == expected;
}

inline ::testing::AssertionResult lines_are(const std::vector<std::string>& actual,
                                            const std::vector<std::string>& expected) {
  bool same = actual.size() == expected.size();
  for (size_t i = 0; same && i < actual.size(); ++i) same = line_fits(actual[i], expected[i]);
  if (same) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "\nlogged:\n";
  for (const auto& line : actual) failure << "  " << line << "\n";
  failure << "expected:\n";
  for (const auto& line : expected) failure << "  " << line << "\n";
  return failure;
}

}  // namespace nimbrel_network::testing
