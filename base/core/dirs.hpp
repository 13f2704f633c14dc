#pragma once
// Where the application keeps its files on this desktop: "$XDG_DATA_HOME/<identifier>" when XDG_DATA_HOME is
// absolute, else "$HOME/.local/share/<identifier>" with HOME from the environment or the user database.

#include "base/core/result.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace base {

// The error text when no home can be found.
inline constexpr std::string_view kUnknownPath = "UnknownPath";

// The user's data home ("$XDG_DATA_HOME" or "$HOME/.local/share"), or kUnknownPath.
Result<std::filesystem::path, std::string> data_home();

// The application data directory (also used as the local one): data_home() / identifier.
Result<std::filesystem::path, std::string> app_data_dir(std::string_view identifier);

}  // namespace base
