#include "base/log/stream_output.hpp"

#include "base/log/unwaited_stream.hpp"

#include <fmt/format.h>

#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <system_error>

namespace base::log {

// Shared with the drainer thread, which may outlive the output when it is stuck in a write that waits.
struct StreamOutput::State {
  State(int fd, std::string name, std::size_t limit, bool open_anew)
      : stream(fd, open_anew), name(std::move(name)), limit(limit) {}
  ~State() {
    if (wake >= 0) ::close(wake);
  }

  const UnwaitedStream stream;
  const std::string name;
  const std::size_t limit;

  std::mutex mutex;
  std::string queue;        // whole lines the stream has not taken yet; the first may have begun going out
  std::size_t dropped = 0;  // lines dropped since standard error was last told
  bool ending = false;
  bool draining = false;          // the drainer thread has been started
  bool in_waiting_write = false;  // the drainer is in a write that may wait (a stream that allows no other)
  int wake = -1;                  // an eventfd that rouses the drainer

  void rouse() const {
    const std::uint64_t one = 1;
    (void)!::write(wake, &one, sizeof one);
  }

  // With the mutex held: writes the queue as far as the stream takes it now. False when the stream failed
  // (reported; the queue is given up).
  bool write_queue() {
    const WriteOutcome outcome = stream.write(queue);
    queue.erase(0, outcome.written);
    if (outcome.error == 0 || outcome.error == EAGAIN) return true;
    if (outcome.error != EBADF) report_write_failure(name, os_error_text(outcome.error), queue);
    queue.clear();
    return false;
  }

  // With the mutex held, for a stream whose writes may wait: writes small pieces of the queue for as long as
  // the stream says that it can take more.
  void write_queue_while_ready() {
    constexpr std::size_t kPiece = 256;
    while (!queue.empty()) {
      pollfd ready{stream.fd(), POLLOUT, 0};
      if (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0) return;
      const WriteOutcome outcome = stream.write(std::string_view(queue).substr(0, kPiece));
      queue.erase(0, outcome.written);
      if (outcome.error != 0) return;
    }
  }

  std::string notice(std::size_t lines) const {
    return fmt::format("Dropped {} log lines that {} did not take in time\n", lines, name);
  }
};

StreamOutput::StreamOutput(int fd, std::string name, std::size_t buffer_limit, bool open_anew)
    : state_(std::make_shared<State>(fd, std::move(name), buffer_limit, open_anew)) {}

StreamOutput::~StreamOutput() {
  State& state = *state_;
  std::unique_lock lock(state.mutex);
  state.ending = true;
  // The program ends: what the stream takes now goes out, the rest is lost. A drainer that is in a write
  // that waits is left to it, and to the end of the process.
  const bool stuck = state.in_waiting_write;
  if (!state.stream.may_wait())
    state.write_queue();
  else if (!stuck)
    state.write_queue_while_ready();
  const std::size_t lost =
      state.dropped + static_cast<std::size_t>(std::count(state.queue.begin(), state.queue.end(), '\n'));
  state.queue.clear();
  state.dropped = 0;
  if (state.draining) state.rouse();
  lock.unlock();
  if (drainer_.joinable()) {
    if (stuck)
      drainer_.detach();  // it holds the state
    else
      drainer_.join();
  }
  if (lost > 0) write_to_stderr_without_waiting(state.notice(lost));
}

void StreamOutput::write(std::string_view line) {
  State& state = *state_;
  std::lock_guard lock(state.mutex);
  if (!state.stream.present() || state.ending) return;
  if (!state.queue.empty()) {
    if (state.queue.size() + line.size() > state.limit) {
      ++state.dropped;
      return;
    }
    state.queue += line;
    return;
  }
  state.queue.assign(line);
  // A stream that cannot be written without waiting is written by the drainer only.
  if (!state.stream.may_wait() && (!state.write_queue() || state.queue.empty())) return;
  if (state.draining) {
    state.rouse();
    return;
  }
  try {
    if (state.wake < 0) state.wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state.wake < 0) throw std::system_error(errno, std::generic_category());
    drainer_ = std::thread(drain, state_);
    state.draining = true;
  } catch (const std::system_error&) {
    // Nothing can wait for the stream: the rest of the line is lost.
    ++state.dropped;
    state.queue.clear();
  }
}

// The drainer: waits until the stream takes bytes again (or it is roused), writes the queue out, and tells
// standard error how many lines were dropped once the queue has drained.
void StreamOutput::drain(std::shared_ptr<State> state) {
  std::unique_lock lock(state->mutex);
  while (!state->ending) {
    if (state->queue.empty() && state->dropped > 0) {
      const std::string notice = state->notice(state->dropped);
      state->dropped = 0;
      lock.unlock();
      write_to_stderr_without_waiting(notice);
      lock.lock();
      continue;
    }
    if (!state->queue.empty() && state->stream.may_wait()) {
      std::string text;
      text.swap(state->queue);
      state->in_waiting_write = true;
      lock.unlock();
      const WriteOutcome outcome = state->stream.write(text);
      if (outcome.error != 0 && outcome.error != EBADF)
        report_write_failure(state->name, os_error_text(outcome.error), std::string_view(text).substr(outcome.written));
      lock.lock();
      state->in_waiting_write = false;
      continue;
    }
    const bool waiting_for_stream = !state->queue.empty();
    lock.unlock();
    pollfd ready[2] = {{state->wake, POLLIN, 0}, {state->stream.fd(), POLLOUT, 0}};
    (void)::poll(ready, waiting_for_stream ? 2 : 1, -1);
    std::uint64_t count = 0;
    (void)!::read(state->wake, &count, sizeof count);
    lock.lock();
    if (!state->ending && !state->queue.empty() && !state->stream.may_wait()) state->write_queue();
  }
}

}  // namespace base::log
