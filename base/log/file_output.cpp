#include "base/log/file_output.hpp"

#include "base/log/unwaited_stream.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fw::log {
namespace {
// The log holds the user's name and e-mail address: only the user may read it.
constexpr mode_t kMode = 0600;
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
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kMode);
  if (fd < 0) return fmt::format("could not open the log file {}: {}", path, os_error_text(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return fmt::format("could not read the size of the log file {}: {}", path, os_error_text(error));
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
    write_to_stderr_without_waiting(fmt::format("Dropped {} bytes of earlier log lines that could not be written "
                                                "to {}\n", unwritten.size() - own, name_));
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

}  // namespace fw::log
