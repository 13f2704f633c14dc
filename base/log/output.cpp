#include "base/log/output.hpp"

#include "base/log/unwaited_stream.hpp"

#include <fmt/format.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace base::log {

WriteOutcome write_all(int fd, std::string_view bytes) {
  return write_fully(bytes, [fd](const char* data, std::size_t size) { return ::write(fd, data, size); });
}

std::string os_error_text(int error) {
  char buffer[256];
  // GNU strerror_r: returns the text, which may or may not live in `buffer`.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return fmt::format("{} (os error {})", text, error);
}

void report_write_failure(std::string_view output, std::string_view error, std::string_view line) {
  std::string text = fmt::format("Failed to write a log line to {}: {}; the line: {}", output, error, line);
  if (text.empty() || text.back() != '\n') text.push_back('\n');
  // Standard error is the last resort: nothing is left to report its own failure to. It is not waited for
  // either: a stalled reader of standard error must not hold up the thread that logs.
  write_to_stderr_without_waiting(text);
}

}  // namespace base::log
