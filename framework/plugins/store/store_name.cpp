#include "framework/plugins/store/store_name.hpp"

#include "base/text/debug_quoted.hpp"
#include "framework/plugins/store/atomic_file.hpp"

#include <unistd.h>

#include <cerrno>

namespace fw::plugins {
namespace {

// The log folder the logging plug-in keeps in the same data folder.
constexpr std::string_view kLogFolder = "logs";

bool has_control_character(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7f) return true;
    // U+0080 to U+009F are written 0xC2 0x80 to 0xC2 0x9F.
    if (byte == 0xc2 && i + 1 < name.size()) {
      const auto next = static_cast<unsigned char>(name[i + 1]);
      if (next >= 0x80 && next <= 0x9f) return true;
    }
  }
  return false;
}

// The part of the rule `name` breaks, or empty.
std::string_view broken_rule(std::string_view name) {
  if (name.empty()) return "not empty";
  if (name.find('/') != std::string_view::npos) return "no \"/\"";
  if (name.find('\\') != std::string_view::npos) return "no \"\\\"";
  if (has_control_character(name)) return "no control characters";
  if (name == "." || name == "..") return "not \".\" or \"..\"";
  if (name == kLogFolder) return "not \"logs\", the log folder";
  return {};
}

// The longest file name the folder `dir` holds, asked of the nearest folder that exists (the data folder is
// made by the first save); 255, the common limit, when the system does not say.
std::size_t longest_file_name(const std::filesystem::path& dir) {
  constexpr long kCommonLimit = 255;
  std::filesystem::path at = dir;
  for (;;) {
    errno = 0;
    const long limit = ::pathconf(at.c_str(), _PC_NAME_MAX);
    if (limit > 0) return static_cast<std::size_t>(limit);
    if (errno != ENOENT || !at.has_relative_path()) break;
    at = at.parent_path();
  }
  return kCommonLimit;
}

// The refusal of a store name, with why.
base::Err<std::string> not_allowed(std::string_view name, const std::string& why) {
  return base::err("store path not allowed: " + base::text::debug_quoted(name) + ": " + why);
}

}  // namespace

base::Result<void, std::string> check_page_store_name(std::string_view name) {
  const std::string_view rule = broken_rule(name);
  if (rule.empty()) return {};
  return not_allowed(name, "a store is named by a single file name in the app data folder (" + std::string(rule) + ")");
}

base::Result<void, std::string> check_store_name_length(std::string_view name, const std::filesystem::path& dir) {
  const std::size_t longest = longest_file_name(dir);
  if (name.size() + kTemporaryNameExtraBytes <= longest) return {};
  const std::size_t room = longest > kTemporaryNameExtraBytes ? longest - kTemporaryNameExtraBytes : 0;
  return not_allowed(name, "the store name is too long: with its temporary suffix a file name may hold at most " +
                               std::to_string(longest) + " bytes (a store name at most " + std::to_string(room) + ")");
}

}  // namespace fw::plugins
