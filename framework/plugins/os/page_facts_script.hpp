#pragma once
// The os plug-in's page script (source: page_facts.js): a function expression that, called with a global's name
// and the facts about the operating system, defines that global as their frozen object before the page's own
// scripts run.

#include <string_view>

namespace fw::plugins::os {

std::string_view page_facts_function();

}  // namespace fw::plugins::os
