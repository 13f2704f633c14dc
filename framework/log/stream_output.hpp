#pragma once
// A log output that writes each line to an open stream such as standard output. Each line goes out in
// one write under the output's own lock, so lines never interleave; nothing is buffered, so every line
// is flushed as soon as it is written. A stream the process does not have swallows lines silently.

#include "framework/log/output.hpp"

#include <unistd.h>

#include <mutex>
#include <string>

namespace fw::log {

class StreamOutput : public Output {
 public:
  // `name` is how failure reports call the output, e.g. "standard output".
  explicit StreamOutput(int fd = STDOUT_FILENO, std::string name = "standard output", WriteFn write = write_all);

  void write(std::string_view line) override;

 private:
  std::mutex mutex_;
  int fd_;
  std::string name_;
  WriteFn write_;
};

}  // namespace fw::log
