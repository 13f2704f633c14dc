#include "base/log/stream_output.hpp"

#include "base/testing/capture_fd.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace base::log {
namespace {

using namespace std::chrono_literals;

TEST(StreamOutput, WritesEachLineWhole) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  StreamOutput output(pipe_fds[1]);
  output.write("one\n");
  output.write("two\n");
  ::close(pipe_fds[1]);
  char buffer[64];
  const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
  ::close(pipe_fds[0]);
  EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "one\ntwo\n");
}

TEST(StreamOutput, AStreamTheProcessDoesNotHaveIsNoFailure) {
  testing::CaptureFd stderr_capture(STDERR_FILENO);
  const int fd = 999;  // a descriptor that the process does not have
  ASSERT_EQ(::fcntl(fd, F_GETFD), -1);
  StreamOutput output(fd);
  output.write("dropped\n");
  StreamOutput none(-1);
  none.write("dropped\n");
  EXPECT_EQ(stderr_capture.text(), "");
}

TEST(StreamOutput, AFailedWriteIsReportedAndTheNextLineStillTried) {
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  testing::CaptureFd stderr_capture(STDERR_FILENO);
  StreamOutput output(full);
  output.write("first line\n");
  output.write("second line\n");
  ::close(full);
  const std::string report = stderr_capture.text();
  EXPECT_NE(report.find("Failed to write a log line to standard output: No space left on device (os error 28); "
                        "the line: first line\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("second line\n"), std::string::npos);
}

// A stream whose reader does not read: its writing end, and its reading end for the test to read later.
struct StalledStream {
  const char* kind;
  int write_end = -1;
  int read_end = -1;
  ~StalledStream() {
    if (write_end >= 0) ::close(write_end);
    if (read_end >= 0) ::close(read_end);
  }
};

std::unique_ptr<StalledStream> stalled(const char* kind) {
  auto stream = std::make_unique<StalledStream>();
  stream->kind = kind;
  int fds[2] = {-1, -1};
  if (std::string_view(kind) == "pipe") {
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    stream->read_end = fds[0];
    stream->write_end = fds[1];
  } else if (std::string_view(kind) == "socket") {
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    stream->read_end = fds[0];
    stream->write_end = fds[1];
  } else {  // a terminal whose screen does not take output
    stream->read_end = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(stream->read_end, 0);
    EXPECT_EQ(::grantpt(stream->read_end), 0);
    EXPECT_EQ(::unlockpt(stream->read_end), 0);
    stream->write_end = ::open(::ptsname(stream->read_end), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(stream->write_end, 0);
    termios raw{};
    ::tcgetattr(stream->write_end, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(stream->write_end, TCSANOW, &raw);
  }
  return stream;
}

// Runs `writes` on a thread of its own and tells whether it came back: a write that waits on the stalled
// reader never does (the generous bound only keeps a failing test from hanging).
bool came_back(std::function<void()> writes, std::future<void>& running) {
  running = std::async(std::launch::async, std::move(writes));
  return running.wait_for(30s) == std::future_status::ready;
}

// Reads what `fd` holds now.
std::string read_now(int fd) {
  std::string text;
  char buffer[65536];
  for (pollfd ready{fd, POLLIN, 0}; ::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN);) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// Reads what `fd` holds until `done()` (and what it holds then), waiting for more at most a generous while.
std::string read_until(int fd, const std::function<bool()>& done) {
  std::string text;
  for (int idle = 0; !done() && idle < 300;) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) ++idle;
    text += read_now(fd);
  }
  return text + read_now(fd);
}

const std::string kLine = std::string(999, 'x') + "\n";

TEST(StreamOutput, NeverWaitsOnAStalledReaderAndSaysAtExitHowManyLinesWereLost) {
  for (const char* kind : {"pipe", "socket", "terminal"}) {
    auto stream = stalled(kind);
    testing::CaptureFd stderr_capture(STDERR_FILENO);
    auto output = std::make_unique<StreamOutput>(stream->write_end, "standard output", 16384);
    std::future<void> running;
    const bool returned = came_back(
        [&] {
          for (int i = 0; i < 2000; ++i) output->write(kLine);
          output.reset();  // the program ends
        },
        running);
    if (!returned) {  // let the stuck writes go, so that the test ends
      read_until(stream->read_end, [&] { return running.wait_for(0s) == std::future_status::ready; });
      ADD_FAILURE() << kind << ": a write waited on the reader";
      continue;
    }
    const std::string notice = stderr_capture.text();
    EXPECT_TRUE(notice.starts_with("Dropped ") && notice.ends_with(" log lines that standard output did not take "
                                                                   "in time\n"))
        << kind << ": " << notice;
    if (std::string_view(kind) != "terminal") {
      // What the stream took, then lost: the lines that reached the reader whole, and the rest.
      const std::string received = read_now(stream->read_end);
      EXPECT_EQ(notice, "Dropped " + std::to_string(2000 - received.size() / kLine.size()) +
                            " log lines that standard output did not take in time\n")
          << kind;
    }
  }
}

TEST(StreamOutput, WhenTheReaderCatchesUpItGetsTheKeptLinesWholeAndStandardErrorTheCountOfTheRest) {
  auto stream = stalled("pipe");
  testing::CaptureFd stderr_capture(STDERR_FILENO);
  StreamOutput output(stream->write_end, "standard output", 16384);
  std::future<void> running;
  const bool returned = came_back(
      [&] {
        for (int i = 0; i < 2000; ++i) output.write(kLine);
      },
      running);
  const std::string received =
      read_until(stream->read_end, [&] { return stderr_capture.text().find("Dropped ") != std::string::npos; });
  ASSERT_TRUE(returned) << "a write waited on the reader";
  ASSERT_EQ(received.size() % kLine.size(), 0u) << "a line reached the reader cut";
  for (std::size_t at = 0; at < received.size(); at += kLine.size())
    ASSERT_EQ(received.substr(at, kLine.size()), kLine);
  const std::size_t whole = received.size() / kLine.size();
  EXPECT_LT(whole, 2000u);
  EXPECT_EQ(stderr_capture.text(),
            "Dropped " + std::to_string(2000 - whole) + " log lines that standard output did not take in time\n");

  // Once drained, lines go straight out again.
  output.write("after\n");
  EXPECT_EQ(read_now(stream->read_end), "after\n");
}

// A pipe that cannot be opened anew (a terminal of another user, say) is written by the drainer alone, in
// writes that wait; the program still ends, and standard error still hears what was lost.
TEST(StreamOutput, AStreamThatCanOnlyBeWaitedOnHoldsUpNeitherTheLoggerNorTheEnd) {
  std::signal(SIGPIPE, SIG_IGN);
  auto stream = stalled("pipe");
  // The pipe is full already, so that the drainer's first write waits.
  const int flags = ::fcntl(stream->write_end, F_GETFL);
  ::fcntl(stream->write_end, F_SETFL, flags | O_NONBLOCK);
  std::size_t before = 0;
  while (::write(stream->write_end, kLine.data(), kLine.size()) == static_cast<ssize_t>(kLine.size())) ++before;
  ::fcntl(stream->write_end, F_SETFL, flags);
  testing::CaptureFd stderr_capture(STDERR_FILENO);
  auto output = std::make_unique<StreamOutput>(stream->write_end, "standard output", 16384, false);
  std::future<void> running;
  const bool returned = came_back(
      [&] {
        for (int i = 0; i < 2000; ++i) output->write(kLine);
        std::this_thread::sleep_for(50ms);  // the drainer is in its write by now, most likely
        output.reset();
      },
      running);
  // Let the drainer's waiting write go, and read until nothing more comes.
  std::string received;
  for (std::string more = "-"; !more.empty();) {
    more = read_until(stream->read_end, [&] { return running.wait_for(0s) == std::future_status::ready; });
    received += more;
    pollfd ready{stream->read_end, POLLIN, 0};
    if (::poll(&ready, 1, 200) <= 0) break;
  }
  ASSERT_TRUE(returned) << "a write or the end waited on the reader";
  const std::string notice = stderr_capture.text();
  EXPECT_TRUE(notice.starts_with("Dropped ")) << notice;
  EXPECT_EQ(received.size() % kLine.size(), 0u);
  EXPECT_LT(received.size() / kLine.size() - before, 2000u);
}

}  // namespace
}  // namespace base::log
