#pragma once
// The names under which the page may open a store: a single file name inside the application data folder,
// short enough for the folder to hold the name of its temporary file.
// Host code places stores by any path; the page names only the file. Thread-safe: no state.

#include "base/core/result.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace fw::plugins {

// Accepts a name that is one file name in the data folder: no "/" or "\", no control character (C0, DEL, C1),
// not ".", ".." or empty, and not "logs", the log folder. A refusal is the whole error text for the page,
// naming the rule the name breaks.
base::Result<void, std::string> check_page_store_name(std::string_view name);

// Accepts a name that the folder `dir` can hold as a file name together with the suffix of the temporary
// file a save writes beside it: at most the folder's longest file name (255 bytes when it cannot be learnt)
// less kTemporaryNameExtraBytes. A refusal is the whole error text for the page.
base::Result<void, std::string> check_store_name_length(std::string_view name, const std::filesystem::path& dir);

}  // namespace fw::plugins
