#pragma once
// Reading a whole file, and replacing a file so that a crash at any moment leaves either the old or the new
// contents: write a temporary file beside it, flush it to disk, rename it over the old one, flush the folder.
// The temporary file of "<name>" is ".<name>.<process id>.XXXXXX", so that one a killed process left behind
// can be told from one that a running process still writes.

#include "base/core/result.hpp"

#include <cstddef>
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
base::Result<std::string, ReadFailure> read_file_bytes(const std::filesystem::path& path);

// The file's bytes; nothing when it is missing or cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// How many bytes the temporary file's name adds to the name of the file it replaces, at most: the leading
// ".", then "." and a process id (up to 7 digits: 4194304, the largest the system hands out), "." and 6
// random letters or digits.
inline constexpr std::size_t kTemporaryNameExtraBytes = 16;

// Replaces `path` with `contents`, as a file readable and writable by the user only (mode 0600). The folder
// is created first, with any missing parents. On failure the old file is left as it was.
base::Result<void, std::string> replace_file(const std::filesystem::path& path, std::string_view contents);

// Removes the temporary files that replacing `path` (through its links: their target) left beside it in
// processes that have ended: regular files named exactly as replace_file names them whose process is gone.
// Says how many it removed.
std::size_t remove_stale_temporary_files(const std::filesystem::path& path);

}  // namespace fw::plugins
