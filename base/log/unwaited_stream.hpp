#pragma once
// Writing to an inherited stream (standard output or error) without waiting on whoever reads it. A pipe or a
// terminal is written through a description of its own, opened non-blocking, so that the description the
// process shares with its shell and its neighbours keeps its mode; a socket is sent to without waiting; a
// regular file is written as it is, since nobody's reading holds it up. Where no such way is open (a terminal
// of another user, no /proc), writes may wait: `may_wait()` says so, and the caller writes from a thread of
// its own.
//
// Safe to use from any thread; the object does not change after construction.

#include "base/log/output.hpp"

#include <string_view>

namespace base::log {

class UnwaitedStream {
 public:
  // `open_anew` false writes pipes and terminals through the shared description, as when they cannot be
  // opened anew (for tests).
  explicit UnwaitedStream(int fd, bool open_anew = true);
  ~UnwaitedStream();
  UnwaitedStream(const UnwaitedStream&) = delete;
  UnwaitedStream& operator=(const UnwaitedStream&) = delete;

  // Writes as much of `bytes` as the stream takes now. `error` is EAGAIN when it takes no more for now,
  // EBADF when the process has no such stream.
  WriteOutcome write(std::string_view bytes) const;

  // Whether write() may wait on the reader after all.
  bool may_wait() const { return kind_ == Kind::MayWait; }
  // Whether the process has the stream at all.
  bool present() const { return kind_ != Kind::Absent; }
  // The descriptor that writes go to, for poll().
  int fd() const { return own_ >= 0 ? own_ : fd_; }

 private:
  enum class Kind { Absent, File, OwnDescription, Socket, MayWait };
  int fd_;
  int own_ = -1;
  Kind kind_ = Kind::Absent;
};

// Writes `text` to standard error as far as it takes it now; the rest is dropped.
void write_to_stderr_without_waiting(std::string_view text);

}  // namespace base::log
