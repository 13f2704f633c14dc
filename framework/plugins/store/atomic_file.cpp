#include "framework/plugins/store/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace fw::plugins {
namespace {

std::string os_error(std::string_view what, const std::filesystem::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// Writes all of `data` to `fd`, going on after short writes and interruptions.
bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int fsync_retrying(int fd) {
  int rc;
  do rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

Result<void, std::string> replace_file(const std::filesystem::path& path, std::string_view contents) {
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return err("cannot create the folder " + dir.string() + ": " + ec.message());

  // mkostemp creates the file with mode 0600 and a name no other writer uses.
  std::string temp_name = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
  std::vector<char> temp(temp_name.begin(), temp_name.end());
  temp.push_back('\0');
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return err(os_error("cannot create a temporary file in", dir, errno));
  const std::filesystem::path temp_path(temp.data());

  auto fail = [&](std::string_view what, const std::filesystem::path& subject) {
    int error = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp_path.c_str());
    return err(os_error(what, subject, error));
  };
  if (!write_all(fd, contents)) return fail("cannot write", temp_path);
  if (fsync_retrying(fd) != 0) return fail("cannot flush", temp_path);
  if (::close(fd) != 0) {
    fd = -1;
    return fail("cannot close", temp_path);
  }
  fd = -1;
  if (::rename(temp_path.c_str(), path.c_str()) != 0) return fail("cannot replace", path);

  // The rename itself reaches the disk only once the folder is flushed.
  int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    fsync_retrying(dir_fd);
    ::close(dir_fd);
  }
  return {};
}

}  // namespace fw::plugins
