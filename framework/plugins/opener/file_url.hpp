#pragma once
// The file:// address of an absolute path, with every byte outside the unreserved set and "/" escaped.

#include <filesystem>
#include <string>

namespace fw::plugins {

std::string file_url(const std::filesystem::path& absolute_path);

}  // namespace fw::plugins
