#pragma once
// This application's context: its configuration, package information, embedded page, window icon and
// window permissions, assembled from constants. Start-up builds it on the context thread:
//
//   auto context = fw::build_context_on_thread(quorvane::generated_context);

#include "framework/context/context.hpp"
#include "base/core/result.hpp"

#include <string>
#include <string_view>

namespace quorvane {

inline constexpr std::string_view kProductName = "Quorvane";
inline constexpr std::string_view kIdentifier = "com.quorvane.app";

// The context by value. Fails only if one of the two parsed constants (the version and the development
// server's address) does not read.
fw::Result<fw::Context, std::string> generated_context();

// The window permissions resolved at build time from permissions/.
fw::Acl acl_table();

}  // namespace quorvane
