#include "base/log/file_output.hpp"

#include "base/log/unwaited_stream.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace base::log {
namespace {
// The log holds the user's name and e-mail address: only the user may read it.
constexpr mode_t kMode = 0600;

// What a file that is not a regular one is, for the message that refuses it; empty for a regular file.
std::string_view non_regular_kind(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "of an unknown kind";
}

std::string not_regular_text(const std::string& path, std::string_view kind) {
  return fmt::format("could not open the log file {}: it is {}, not a regular file", path, kind);
}
}  // namespace

FileOutput::FileOutput(Options options)
    : options_(std::move(options)), name_(fmt::format("the log file {}", options_.path.string())) {}

FileOutput::~FileOutput() {
  if (fd_ >= 0) ::close(fd_);
}

Result<std::unique_ptr<FileOutput>, std::string> FileOutput::open(Options options) {
  std::unique_ptr<FileOutput> output(new FileOutput(std::move(options)));
  if (std::string failure = output->open_file(); !failure.empty()) return err(std::move(failure));
  if (output->counted_ >= output->options_.max_size) {
    if (std::string failure = output->rotate(); !failure.empty()) return err(std::move(failure));
  }
  return output;
}

std::string FileOutput::open_file() {
  const std::string path = options_.path.string();
  // Not waiting: opening a FIFO for writing would wait for a reader for ever. Links are followed.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, kMode);
  if (fd < 0) {
    const int error = errno;
    // A FIFO nobody reads, or a socket, cannot be opened so: say what is there rather than "no such device".
    struct stat found {};
    if (error == ENXIO && ::stat(path.c_str(), &found) == 0 && !S_ISREG(found.st_mode))
      return not_regular_text(path, non_regular_kind(found.st_mode));
    return fmt::format("could not open the log file {}: {}", path, os_error_text(error));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return fmt::format("could not read the size of the log file {}: {}", path, os_error_text(error));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return not_regular_text(path, non_regular_kind(info.st_mode));
  }
  // The appends are made as to any file; only the opening was not to wait.
  if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    return fmt::format("could not open the log file {}: {}", path, os_error_text(error));
  }
  // A file made readable to others before (by an earlier version, say) is made the user's alone. One that
  // cannot be (another user's) is still written, as before.
  if ((info.st_mode & 07777) != kMode && ::fchmod(fd, kMode) != 0) {
    write_to_stderr_without_waiting(
        fmt::format("Could not make the log file {} readable by its owner only: {}\n", path, os_error_text(errno)));
  }
  fd_ = fd;
  counted_ = static_cast<std::size_t>(info.st_size);
  return {};
}

std::string FileOutput::rotate() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  counted_ = 0;
  const std::string path = options_.path.string();
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    return fmt::format("could not delete the full log file {}: {}", path, os_error_text(errno));
  return open_file();
}

void FileOutput::keep(std::string_view unwritten, std::string_view line) {
  if (unwritten.size() > kCarryLimit) {
    // Keep what is left of this line alone; the older kept text is given up.
    const std::size_t own = std::min(unwritten.size(), line.size());
    write_to_stderr_without_waiting(
        fmt::format("Dropped {} bytes of earlier log lines that could not be written "
                    "to {}\n",
                    unwritten.size() - own, name_));
    unwritten = unwritten.substr(unwritten.size() - own);
  }
  carry_.assign(unwritten);
}

void FileOutput::write(std::string_view line) {
  std::lock_guard lock(mutex_);
  std::string joined;
  std::string_view text = line;
  if (!carry_.empty()) {
    joined = carry_ + std::string(line);
    text = joined;
  }
  if (fd_ < 0) {
    if (std::string failure = open_file(); !failure.empty()) {
      keep(text, line);
      report_write_failure(name_, failure, line);
      return;
    }
  }
  if (counted_ > 0 && counted_ + text.size() > options_.max_size) {
    if (std::string failure = rotate(); !failure.empty()) {
      keep(text, line);
      report_write_failure(name_, failure, line);
      return;
    }
  }
  const WriteOutcome outcome = options_.write(fd_, text);
  counted_ += outcome.written;
  if (outcome.error != 0) {
    keep(text.substr(outcome.written), line);
    report_write_failure(name_, os_error_text(outcome.error), line);
    return;
  }
  carry_.clear();
}

std::size_t FileOutput::counted_size() const {
  std::lock_guard lock(mutex_);
  return counted_;
}

}  // namespace base::log
