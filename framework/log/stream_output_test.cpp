/*
 * Tests StreamOutput against real descriptors: a pipe receives the lines in order, an absent
 * descriptor or -1 produces no report, and a device that refuses writes leads to a report on
 * standard error for each line.
 */
#include "framework/log/stream_output.hpp"

#include "framework/testing/capture_fd.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace fw::log {
namespace {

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
  // Confirms 999 is not open, so the write fails with EBADF, which is dropped without a report.
  ASSERT_EQ(::fcntl(fd, F_GETFD), -1);
  StreamOutput output(fd);
  output.write("dropped\n");
  StreamOutput none(-1);
  none.write("dropped\n");
  EXPECT_EQ(stderr_capture.text(), "");
}

TEST(StreamOutput, AFailedWriteIsReportedAndTheNextLineStillTried) {
  // Writes to this device fail with ENOSPC, which is reported.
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
  // The second line appears in its own failure report, showing that a failure does not stop the
  // output from trying again.
  EXPECT_NE(report.find("second line\n"), std::string::npos);
}

}  // namespace
}  // namespace fw::log
