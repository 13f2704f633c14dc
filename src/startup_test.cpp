// Runs the test build of the program with each start-up failure made to happen and checks how it ends.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "base/testing/temp_dir.hpp"

namespace {

// The status stays -1 when popen fails or the child does not exit normally, for example when a
// signal kills it.
struct Ending {
  int status = -1;
  std::string stderr_text;
};

// The program makes its data folder before some of the failures: it gets a fresh one, removed afterwards.
Ending run_with_failure(const std::string& which) {
  const base::testing::TempDir data_home;
  // The child gets no display variables, an unusable HOME and the temporary data folder. Because
  // "2>&1" comes before ">/dev/null", stderr goes into the pipe and stdout is discarded.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QUORVANE_TEST_STARTUP_FAILURE=" + which +
                              " HOME=/nonexistent-home " + "XDG_DATA_HOME='" + data_home.path().string() + "' " +
                              std::string(QUORVANE_BIN) + " 2>&1 >/dev/null";
  Ending ending;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return ending;
  std::array<char, 4096> buffer{};
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) ending.stderr_text.append(buffer.data(), n);
  const int raw = pclose(pipe);
  // pclose returns a wait status, and only a normal exit yields an exit code.
  ending.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return ending;
}

// The message must carry the EAGAIN text and its number 11.
TEST(Startup, ContextThreadThatCannotBeCreatedEnds101) {
  Ending ending = run_with_failure("thread");
  EXPECT_EQ(ending.status, 101);
  EXPECT_NE(ending.stderr_text.find(
                "unable to create thread with 8MiB stack: Resource temporarily unavailable (os error 11)"),
            std::string::npos)
      << ending.stderr_text;
}

// Both the thread's failure line and the explanation after it must appear, in that order.
TEST(Startup, FailedContextEnds101) {
  Ending ending = run_with_failure("context");
  EXPECT_EQ(ending.status, 101);
  EXPECT_NE(ending.stderr_text.find("thread 'app-context' failed: injected context failure\n"
                                    "The generated application context failed during its creation.\n"),
            std::string::npos)
      << ending.stderr_text;
}

TEST(Startup, FailedBuildEnds101) {
  Ending ending = run_with_failure("build");
  EXPECT_EQ(ending.status, 101);
  EXPECT_NE(ending.stderr_text.find(
                "error while running the application: \"plug-in failing failed to start: injected start-up failure\""),
            std::string::npos)
      << ending.stderr_text;
}

}  // namespace
