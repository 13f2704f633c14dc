#pragma once
// A log output that writes each line to an inherited stream such as standard output, and never waits on the
// stream's reader: a terminal that is paused or a pipe that nobody drains must not hold up the thread that
// logs. A line goes out at once when the stream takes it; otherwise it waits in a bounded buffer that a
// thread of the output's own writes out as the stream takes it again. When the buffer is full, lines are
// dropped (never cut: a line that has begun going out is finished) and counted, and standard error is told
// how many once the buffer has drained, or when the output ends with the program. A stream the process
// does not have swallows lines silently.
//
// Safe to call from any thread; lines never interleave. One object may stand for several outputs of a
// pipeline that write to the same stream, so that they share its order and its buffer.

#include "base/log/output.hpp"

#include <unistd.h>

#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace base::log {

class StreamOutput : public Output {
 public:
  // The most bytes kept for a stream that does not take them.
  static constexpr std::size_t kDefaultBufferLimit = std::size_t{1} << 20;

  // `name` is how reports call the output, e.g. "standard output". `open_anew`: see UnwaitedStream.
  explicit StreamOutput(int fd = STDOUT_FILENO, std::string name = "standard output",
                        std::size_t buffer_limit = kDefaultBufferLimit, bool open_anew = true);
  // Writes what the stream takes now, without waiting, and tells standard error how many lines it lost.
  ~StreamOutput() override;
  StreamOutput(const StreamOutput&) = delete;
  StreamOutput& operator=(const StreamOutput&) = delete;

  void write(std::string_view line) override;

 private:
  struct State;
  static void drain(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
  std::thread drainer_;
};

}  // namespace base::log
