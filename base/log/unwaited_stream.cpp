#include "base/log/unwaited_stream.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace base::log {

UnwaitedStream::UnwaitedStream(int fd, bool open_anew) : fd_(fd) {
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return;  // Absent
  if (S_ISSOCK(info.st_mode)) {
    kind_ = Kind::Socket;
  } else if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
    // Opening the stream anew gives a description of our own, whose non-blocking mode nobody else sees.
    const std::string path = fmt::format("/proc/self/fd/{}", fd);
    if (open_anew) own_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    kind_ = own_ >= 0 ? Kind::OwnDescription : Kind::MayWait;
  } else {
    kind_ = Kind::File;
  }
}

UnwaitedStream::~UnwaitedStream() {
  if (own_ >= 0) ::close(own_);
}

WriteOutcome UnwaitedStream::write(std::string_view bytes) const {
  switch (kind_) {
    case Kind::Absent: return {0, EBADF};
    case Kind::File:
    case Kind::MayWait: return write_all(fd_, bytes);
    case Kind::OwnDescription: return write_all(own_, bytes);
    case Kind::Socket:
      return write_fully(bytes, [this](const char* data, std::size_t size) {
        return ::send(fd_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
      });
  }
  return {0, EBADF};
}

void write_to_stderr_without_waiting(std::string_view text) {
  const UnwaitedStream stream(STDERR_FILENO);
  if (stream.may_wait()) {
    // Only when it can take bytes now; a small write then goes out without waiting.
    pollfd ready{STDERR_FILENO, POLLOUT, 0};
    if (::poll(&ready, 1, 0) != 1 || !(ready.revents & POLLOUT)) return;
  }
  (void)stream.write(text);
}

}  // namespace base::log
