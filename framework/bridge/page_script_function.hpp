#pragma once
// The text of page_script.js, compiled in by the build: a function expression that page_script.cpp calls with
// the run's channel, invocation key, nesting limit and unanswered-call text.

#include <string_view>

namespace fw {

std::string_view bridge_script_function();

}  // namespace fw
