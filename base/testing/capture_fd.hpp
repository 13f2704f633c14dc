#pragma once
// Redirects a file descriptor (standard error, say) into a temporary file for the life of the object,
// so that a test can read what was written to it.

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace base::testing {

class CaptureFd {
 public:
  explicit CaptureFd(int fd) : fd_(fd) {
    char name[] = "/tmp/fw-capture-XXXXXX";
    file_ = ::mkstemp(name);
    if (file_ < 0) std::abort();
    ::unlink(name);
    saved_ = ::dup(fd_);
    ::dup2(file_, fd_);
  }
  ~CaptureFd() {
    ::dup2(saved_, fd_);
    ::close(saved_);
    ::close(file_);
  }
  CaptureFd(const CaptureFd&) = delete;
  CaptureFd& operator=(const CaptureFd&) = delete;

  // Everything written so far.
  std::string text() const {
    std::string out;
    char buffer[4096];
    off_t offset = 0;
    for (ssize_t n; (n = ::pread(file_, buffer, sizeof buffer, offset)) > 0; offset += n) out.append(buffer, n);
    return out;
  }

 private:
  int fd_;
  int file_ = -1;
  int saved_ = -1;
};

}  // namespace base::testing
