#include "base/log/standard_streams.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>

namespace base::log {
namespace {

bool is_dev_null(int fd) {
  struct stat null_info {
  }, info{};
  return ::stat("/dev/null", &null_info) == 0 && ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) &&
         info.st_rdev == null_info.st_rdev;
}

// In a child process: closes `closed`, opens the missing streams, and exits 0 when each closed one is now
// /dev/null, open for the right direction, and a file opened afterwards gets a number above 2.
int start_with_closed(std::initializer_list<int> closed) {
  for (int fd : closed) ::close(fd);
  if (!open_missing_standard_streams()) return 1;
  for (int fd : closed) {
    if (!is_dev_null(fd)) return 2;
    const int mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    if (mode != (fd == 0 ? O_RDONLY : O_WRONLY)) return 3;
  }
  const int log_file = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  return log_file > 2 ? 0 : 4;
}

TEST(StandardStreams, ClosedOnesAreOpenedOnDevNullBeforeAnyFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(start_with_closed({1})), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(::_exit(start_with_closed({1, 2})), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(::_exit(start_with_closed({0, 1, 2})), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(::_exit(start_with_closed({0, 2})), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(::_exit(start_with_closed({})), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace base::log
