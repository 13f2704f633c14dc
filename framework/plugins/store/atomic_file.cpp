#include "framework/plugins/store/atomic_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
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

// The file that writing `path` replaces: `path` itself, or the end of its chain of symbolic links (which need
// not exist yet). Replacing a link by a file would cut the link; its target is replaced instead.
base::Result<std::filesystem::path, std::string> link_target(const std::filesystem::path& path) {
  std::filesystem::path at = path;
  // As many links as the system follows before it gives up with ELOOP.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
    if (n < 0) return base::err(os_error("cannot read the link", at, errno));
    const std::filesystem::path next(std::string(target.data(), std::min<std::size_t>(n, target.size())));
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return base::err(os_error("cannot follow the links of", path, ELOOP));
}

// The start of the names of the temporary files that replace the file `target`: ".<name>.". Written by
// appending: GCC 12 warns wrongly (-Wrestrict) on "." + std::string in an optimised build.
std::string temporary_prefix(const std::filesystem::path& target) {
  std::string prefix = ".";
  prefix += target.filename().string();
  prefix += '.';
  return prefix;
}

constexpr std::size_t kRandomLetters = 6;  // the "XXXXXX" mkostemp fills

// The process id in `name`, if it is the name of a temporary file with the prefix `prefix`: the prefix, a
// process id in decimal as getpid gives it, ".", six letters or digits.
std::optional<pid_t> temporary_file_process(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  const auto dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot > 7 || name.size() - dot - 1 != kRandomLetters)
    return std::nullopt;
  const auto digits = name.substr(0, dot);
  const auto letters = name.substr(dot + 1);
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto is_letter = [&](char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (digits.front() == '0' || !std::all_of(digits.begin(), digits.end(), is_digit) ||
      !std::all_of(letters.begin(), letters.end(), is_letter))
    return std::nullopt;
  return static_cast<pid_t>(std::stol(std::string(digits)));
}

}  // namespace

base::Result<std::string, ReadFailure> read_file_bytes(const std::filesystem::path& path) {
  // Not blocking: a pipe where the file should be must not hold up the reader.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    return base::err(ReadFailure{error == ENOENT || error == ENOTDIR, std::strerror(error)});
  }
  auto fail = [fd](std::string reason) {
    ::close(fd);
    return base::err(ReadFailure{false, std::move(reason)});
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail(std::strerror(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  auto bytes = read_file_bytes(path);
  if (!bytes) return std::nullopt;
  return std::move(bytes).value();
}

base::Result<void, std::string> replace_file(const std::filesystem::path& given, std::string_view contents) {
  auto target = link_target(given);
  if (!target) return base::err(std::move(target).error());
  const std::filesystem::path& path = *target;
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return base::err("cannot create the folder " + dir.string() + ": " + ec.message());

  // mkostemp creates the file with mode 0600 and a name no other writer uses.
  std::string temp_name =
      (dir / (temporary_prefix(path) + std::to_string(::getpid()) + "." + std::string(kRandomLetters, 'X'))).string();
  std::vector<char> temp(temp_name.begin(), temp_name.end());
  temp.push_back('\0');
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return base::err(os_error("cannot create a temporary file in", dir, errno));
  const std::filesystem::path temp_path(temp.data());

  auto fail = [&](std::string_view what, const std::filesystem::path& subject) {
    int error = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp_path.c_str());
    return base::err(os_error(what, subject, error));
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

std::size_t remove_stale_temporary_files(const std::filesystem::path& given) {
  auto target = link_target(given);
  if (!target) return 0;
  const std::filesystem::path dir = target->has_parent_path() ? target->parent_path() : std::filesystem::path(".");
  const std::string prefix = temporary_prefix(*target);
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) return 0;
  std::size_t removed = 0;
  for (const auto& entry : it) {
    const auto pid = temporary_file_process(entry.path().filename().string(), prefix);
    if (!pid || entry.symlink_status(ec).type() != std::filesystem::file_type::regular) continue;
    // A process that runs, or that this user may not signal, may still be writing it.
    if (::kill(*pid, 0) == 0 || errno != ESRCH) continue;
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace fw::plugins
