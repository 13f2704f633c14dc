#pragma once
// Reading a whole file, and replacing a file so that a crash at any moment leaves either the old or the new
// contents: write a temporary file beside it, flush it to disk, rename it over the old one, flush the folder.

#include "base/core/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fw::plugins {

// Why a file could not be read.
struct ReadFailure {
  bool missing = false;  // nothing is at the path
  std::string reason;    // the system's words ("Permission denied"), or "not a regular file"
};

// The file's bytes.
Result<std::string, ReadFailure> read_file_bytes(const std::filesystem::path& path);

// The file's bytes; nothing when it is missing or cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Replaces `path` with `contents`, as a file readable and writable by the user only (mode 0600). The folder
// is created first, with any missing parents. On failure the old file is left as it was.
Result<void, std::string> replace_file(const std::filesystem::path& path, std::string_view contents);

}  // namespace fw::plugins
