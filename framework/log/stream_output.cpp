#include "framework/log/stream_output.hpp"

#include <cerrno>

namespace fw::log {

StreamOutput::StreamOutput(int fd, std::string name, WriteFn write)
    : fd_(fd), name_(std::move(name)), write_(std::move(write)) {}

void StreamOutput::write(std::string_view line) {
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return;
  const WriteOutcome outcome = write_(fd_, line);
  // EBADF: the process has no such stream (closed or never given). Its lines are dropped silently.
  if (outcome.error != 0 && outcome.error != EBADF) report_write_failure(name_, os_error_text(outcome.error), line);
}

}  // namespace fw::log
