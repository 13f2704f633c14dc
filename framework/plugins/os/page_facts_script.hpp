#pragma once
// The os plug-in's page script (source: page_facts.js): it defines window.__QUORVANE_OS__, the frozen object of
// facts about the operating system, before the page's own scripts run.

#include <string_view>

namespace fw::plugins::os {

// Where the script wants the facts' JSON object (facts_json()).
inline constexpr std::string_view kFactsMarker = "@FACTS@";

// The script as written, with kFactsMarker in place of the facts.
std::string_view page_facts_template();

}  // namespace fw::plugins::os
