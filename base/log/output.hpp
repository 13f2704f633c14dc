#pragma once
// An output of the log pipeline: takes whole formatted lines, one at a time, from any thread.
// Also the byte-writing seam shared by the outputs, so that tests can make writes fail.

#include <sys/types.h>

#include <cerrno>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace base::log {

class Output {
 public:
  virtual ~Output() = default;
  // Writes one whole line (line feed included). Failures are reported on standard error, never thrown.
  virtual void write(std::string_view line) = 0;
};

// What one attempt to write bytes achieved: how many bytes went out and the error (errno, 0 for none)
// that stopped it before the end.
struct WriteOutcome {
  std::size_t written = 0;
  int error = 0;
};

// Writes bytes to a file descriptor. The default, write_all, retries partial writes and interrupts.
using WriteFn = std::function<WriteOutcome(int fd, std::string_view bytes)>;
WriteOutcome write_all(int fd, std::string_view bytes);

// Calls `write_some(data, size)`, a call shaped like write(2), until all of `bytes` went out or it failed;
// retries partial writes and interrupts.
template <class WriteSome>
WriteOutcome write_fully(std::string_view bytes, WriteSome write_some) {
  WriteOutcome outcome;
  while (outcome.written < bytes.size()) {
    const ssize_t n = write_some(bytes.data() + outcome.written, bytes.size() - outcome.written);
    if (n < 0) {
      if (errno == EINTR) continue;
      outcome.error = errno;
      break;
    }
    outcome.written += static_cast<std::size_t>(n);
  }
  return outcome;
}

// An errno in its diagnostic form: "No space left on device (os error 28)".
std::string os_error_text(int error);

// Tells standard error that `line` could not be written to `output` because of `error`, as far as standard
// error takes it without waiting.
void report_write_failure(std::string_view output, std::string_view error, std::string_view line);

}  // namespace base::log
