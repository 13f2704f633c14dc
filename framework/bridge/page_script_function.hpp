#pragma once
// The text of page_script.js, compiled in by the build: a function expression that page_script.cpp calls with
// five arguments: the message channel's name, the name of the page global it defines, the run's invocation key,
// the deepest nesting the host's JSON reader takes and the ending of the error text of a call left unanswered.

#include <string_view>

namespace fw {

std::string_view bridge_script_function();

}  // namespace fw
