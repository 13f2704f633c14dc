#include "framework/plugins/opener/file_url.hpp"

#include "base/text/percent_encoding.hpp"

namespace fw::plugins {

std::string file_url(const std::filesystem::path& absolute_path) {
  return "file://" + base::text::percent_encode(absolute_path.string(), "/");
}

}  // namespace fw::plugins
