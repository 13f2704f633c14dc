#pragma once
// The opener's page script: a document-level click listener that sends links meant for a new window, of
// the schemes http:, https:, mailto: and tel:, to "plugin:opener|open_url" (source: link_click.js). Its text is
// a function expression that the plug-in calls with the name of the page's bridge global.

#include <string_view>

namespace fw::plugins {

std::string_view link_click_function();

}  // namespace fw::plugins
