/*
 * Finds the user's data home, then the application's folder inside it. XDG_DATA_HOME is used when
 * it is an absolute path; otherwise HOME from the environment or the user database is joined with
 * ".local/share". app_data_dir appends the identifier to that path, or passes on kUnknownPath.
 */
#include "base/core/dirs.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace base {

Result<std::filesystem::path, std::string> data_home() {
  // A relative or empty XDG_DATA_HOME is ignored, so the lookup falls through to HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::filesystem::path(xdg);
  std::string home;
  if (const char* env = std::getenv("HOME"); env && env[0] != '\0') {
    home = env;
  } else {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // If the entry does not fit the fixed 16384-byte buffer, or the lookup fails, home stays empty
    // and the error below is returned.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] != '\0')
      home = found->pw_dir;
  }
  if (home.empty()) return err(std::string(kUnknownPath));
  return std::filesystem::path(home) / ".local" / "share";
}

Result<std::filesystem::path, std::string> app_data_dir(std::string_view identifier) {
  auto home = data_home();
  if (!home) return err(home.error());
  return *home / std::string(identifier);
}

}  // namespace base
