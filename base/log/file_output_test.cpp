/*
 * Tests FileOutput on real files in a temporary directory. The cases cover rotation by the counted
 * size at the default 40000-byte maximum, deletion of a file found full at opening, creation and
 * appending, and the 0600 mode. They also cover the size being counted only in memory, opening
 * errors, and the refusal of non-regular files without blocking. Failed writes are simulated by
 * FlakyWrites, given as the Options write function, which records each append and fails with
 * ENOSPC after a chosen prefix. Tests that expect failures capture stderr, where the output
 * reports them.
 */
#include "base/log/file_output.hpp"

#include "base/testing/capture_fd.hpp"
#include "base/testing/read_file.hpp"
#include "base/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <vector>

namespace base::log {
namespace {

namespace fs = std::filesystem;

using testing::read_file;

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// When opening fails, records the error text as a test failure and returns null.
std::unique_ptr<FileOutput> open_output(FileOutput::Options options) {
  auto opened = FileOutput::open(std::move(options));
  EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
  return opened.ok() ? std::move(opened).value() : nullptr;
}

TEST(FileOutput, RotatesByTheFileSizeTable) {
  struct Case {
    std::size_t existing;
    std::size_t line;
    std::string expected;  // "line" = exactly the new line; "both" = old bytes followed by the line
    std::size_t size_after;
  };
  // write() rotates only when the counted size is above zero and the counted size plus the text is
  // greater than the maximum. So 39990+20=40010 rotates, 39980+20=40000 is not greater and
  // appends, and 1+40000 rotates. With nothing counted, even a 50000-byte line goes out whole.
  const Case cases[] = {
      {39990, 20, "line", 20},     // would reach 40010: deleted, the new file holds just the line
      {39980, 20, "both", 40000},  // reaches exactly the maximum: appended
      {39999, 1, "both", 40000},  {1, 40000, "line", 40000},  // any bytes plus a line of the maximum: rotated first
      {0, 50000, "line", 50000},                              // a line into an empty file is always written
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const fs::path path = dir / "Quorvane.log";
    const std::string old(c.existing, 'o');
    if (c.existing > 0) write_file(path, old);
    // The line is c.line bytes long, the last one a line feed.
    const std::string line = std::string(c.line - 1, 'n') + "\n";
    auto output = open_output({path});
    output->write(line);
    const std::string content = read_file(path);
    EXPECT_EQ(content, c.expected == "line" ? line : old + line) << c.existing << " + " << c.line;
    EXPECT_EQ(content.size(), c.size_after);
    EXPECT_EQ(output->counted_size(), c.size_after);
  }
}

TEST(FileOutput, AFullFileRotatesOnTheNextLineOfAnyLength) {
  testing::TempDir dir;
  const fs::path path = dir / "Quorvane.log";
  write_file(path, std::string(39980, 'o'));
  auto output = open_output({path});
  output->write(std::string(19, 'a') + "\n");
  ASSERT_EQ(fs::file_size(path), 40000u);
  // The file now counts exactly 40000, so a single byte makes 40001, which is greater than 40000,
  // and the file is rotated before it.
  output->write("\n");
  EXPECT_EQ(read_file(path), "\n");
  EXPECT_EQ(output->counted_size(), 1u);
}

TEST(FileOutput, AFileFoundFullAtOpeningIsDeletedBeforeTheFirstLine) {
  // open() rotates when the counted size is at least the maximum, so 40000 counts as full here,
  // although write() may fill a file up to exactly 40000.
  for (std::size_t existing : {40000u, 40001u, 120000u}) {
    testing::TempDir dir;
    const fs::path path = dir / "Quorvane.log";
    write_file(path, std::string(existing, 'o'));
    auto output = open_output({path});
    EXPECT_EQ(fs::file_size(path), 0u) << existing;
    EXPECT_EQ(output->counted_size(), 0u);
    output->write("first\n");
    EXPECT_EQ(read_file(path), "first\n");
  }
}

TEST(FileOutput, CreatesAMissingFileAndAppendsToAnExistingOne) {
  testing::TempDir dir;
  const fs::path path = dir / "Quorvane.log";
  {
    auto output = open_output({path});
    output->write("one\n");
  }
  auto output = open_output({path});
  // Four bytes, "one\n", read by fstat when the file is opened again.
  EXPECT_EQ(output->counted_size(), 4u);
  output->write("two\n");
  EXPECT_EQ(read_file(path), "one\ntwo\n");
}

// The log holds the user's name and e-mail: only the user may read it, however it came to be.
TEST(FileOutput, TheFileIsReadableByTheUserOnly) {
  // Masking with perms::all keeps only the nine permission bits, leaving out the set-uid and
  // sticky bits.
  const auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
  testing::TempDir dir;
  const fs::path created = dir / "created.log";
  auto fresh = open_output({created});
  EXPECT_EQ(mode(created), fs::perms::owner_read | fs::perms::owner_write);

  const fs::path existing = dir / "existing.log";
  write_file(existing, "old\n");
  // Group and other bits are set on a file that already exists; opening it must fchmod it back to
  // 0600.
  fs::permissions(existing, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read | fs::perms::others_write);
  auto reopened = open_output({existing});
  EXPECT_EQ(mode(existing), fs::perms::owner_read | fs::perms::owner_write);

  const fs::path full = dir / "full.log";
  write_file(full, std::string(100, 'o'));
  fs::permissions(full, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // With a maximum of 100, the 100-byte file is full at opening and is deleted. The file that then
  // receives "new\n" is created anew and must also end up 0600.
  auto rotated = open_output({.path = full, .max_size = 100});
  rotated->write("new\n");
  EXPECT_EQ(read_file(full), "new\n");
  EXPECT_EQ(mode(full), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(FileOutput, CountsTheSizeInMemoryAfterOpening) {
  testing::TempDir dir;
  const fs::path path = dir / "Quorvane.log";
  auto output = open_output({path});
  // Bytes added behind the output's back are not seen: it never asks the file system again.
  std::ofstream(path, std::ios::binary | std::ios::app) << std::string(39990, 'x');
  // Nothing was counted at opening, so 0+20 does not pass 40000 and no rotation happens. The file
  // reaches 40010 bytes while the count stays 20.
  output->write(std::string(19, 'a') + "\n");
  EXPECT_EQ(fs::file_size(path), 40010u);
  EXPECT_EQ(output->counted_size(), 20u);
}

TEST(FileOutput, OpeningFailsWithAClearText) {
  testing::TempDir dir;
  auto missing_dir = FileOutput::open({dir / "no-such-dir" / "Quorvane.log"});
  ASSERT_FALSE(missing_dir.ok());
  EXPECT_NE(missing_dir.error().find("could not open the log file"), std::string::npos);
  // The texts carry the errno: 2 (ENOENT) for a missing directory and, below, 21 (EISDIR) for
  // opening a directory for writing.
  EXPECT_NE(missing_dir.error().find("(os error 2)"), std::string::npos) << missing_dir.error();
  auto a_directory = FileOutput::open({dir.path()});
  ASSERT_FALSE(a_directory.ok());
  EXPECT_NE(a_directory.error().find("(os error 21)"), std::string::npos) << a_directory.error();
}

// Only a regular file is written: opening a FIFO for writing would wait for a reader for ever, and a socket or
// a device is no log. A link is followed as before; what it leads to counts.
TEST(FileOutput, RefusesWhatIsNotARegularFileWithoutWaiting) {
  using namespace std::chrono_literals;
  testing::TempDir dir;
  const fs::path fifo = dir / "fifo.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path read_fifo = dir / "read-fifo.log";
  ASSERT_EQ(::mkfifo(read_fifo.c_str(), 0600), 0);
  // This reader is non-blocking, since opening a FIFO for reading would otherwise wait for a
  // writer. With it open, a write-open of read_fifo succeeds, and only the fstat check can refuse
  // it.
  const int reader = ::open(read_fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const fs::path socket_path = dir / "socket.log";
  const int bound = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // address was zeroed and at most size-1 bytes are copied, so the path stays terminated.
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const fs::path device_link = dir / "device.log";
  fs::create_symlink("/dev/null", device_link);
  const fs::path fifo_link = dir / "fifo-link.log";
  fs::create_symlink(fifo, fifo_link);

  struct Case {
    fs::path path;
    const char* kind;
  };
  // The unread FIFO and the socket fail open() with ENXIO and are named through the stat fallback.
  // The /dev/null link and the read FIFO open, and fstat refuses them. Links are followed, so each
  // link case reports the kind of its target.
  const Case cases[] = {
      {fifo, "a FIFO"},       // nobody reads it
      {read_fifo, "a FIFO"},  // one that somebody reads
      {socket_path, "a socket"}, {device_link, "a character device"}, {fifo_link, "a FIFO"},
  };
  for (const Case& c : cases) {
    // Opening runs on another thread, so an open that blocks shows up as a timeout instead of
    // hanging the test.
    auto opening = std::async(std::launch::async, [&] { return FileOutput::open({c.path}); });
    if (opening.wait_for(10s) != std::future_status::ready) {
      ADD_FAILURE() << c.path << ": opening did not come back";
      // Let a writer blocked on a FIFO go on, so that the test ends.
      const int unblock = ::open(c.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      (void)opening.wait_for(10s);
      if (unblock >= 0) ::close(unblock);
      continue;
    }
    auto opened = opening.get();
    if (opened.ok()) {
      ADD_FAILURE() << c.path << ": opened";
      continue;
    }
    // The whole message is compared, including the kind word that non_regular_kind chooses.
    EXPECT_EQ(opened.error(),
              "could not open the log file " + c.path.string() + ": it is " + c.kind + ", not a regular file")
        << c.path;
  }
  ::close(reader);
  ::close(bound);

  // A link to a regular file is still written through.
  const fs::path target = dir / "target.log";
  write_file(target, "old\n");
  const fs::path file_link = dir / "link.log";
  fs::create_symlink(target, file_link);
  auto output = open_output({file_link});
  output->write("new\n");
  // The link is followed, so the line is appended to the file it points to.
  EXPECT_EQ(read_file(target), "old\nnew\n");
}

// A write function that fails a given number of times after writing `prefix` bytes, recording every
// append it is asked for.
struct FlakyWrites {
  int failures = 1;
  std::size_t prefix = 0;
  std::vector<std::string> appends{};
  // The lambda captures this, so the FlakyWrites must outlive the output that calls it. failures
  // can be changed between writes to end the failing.
  WriteFn fn() {
    return [this](int fd, std::string_view bytes) {
      appends.emplace_back(bytes);
      if (failures > 0) {
        --failures;
        // A failing call writes up to prefix bytes for real and reports them as written, together
        // with ENOSPC, so the output keeps only the rest.
        const std::size_t n = std::min(prefix, bytes.size());
        WriteOutcome partial = write_all(fd, bytes.substr(0, n));
        return WriteOutcome{partial.written, ENOSPC};
      }
      return write_all(fd, bytes);
    };
  }
};

TEST(FileOutput, KeepsAFailedTextAndWritesItAheadOfTheNextLine) {
  testing::TempDir dir;
  const fs::path path = dir / "Quorvane.log";
  FlakyWrites writes;
  auto output = open_output({.path = path, .write = writes.fn()});
  testing::CaptureFd stderr_capture(STDERR_FILENO);
  // Nothing is written, so the whole 13-byte line becomes the kept text and is reported on stderr.
  output->write("lost for now\n");
  EXPECT_EQ(read_file(path), "");
  output->write("next\n");
  EXPECT_EQ(read_file(path), "lost for now\nnext\n");
  ASSERT_EQ(writes.appends.size(), 2u);
  EXPECT_EQ(writes.appends[1], "lost for now\nnext\n");  // one append for both
  // Nothing was counted for the failed append, so the count is 13+5=18 from the single joined
  // write.
  EXPECT_EQ(output->counted_size(), 18u);
  const std::string report = stderr_capture.text();
  EXPECT_NE(report.find("lost for now\n"), std::string::npos) << report;
  EXPECT_NE(report.find("No space left on device (os error 28)"), std::string::npos) << report;
  // The report names only the line whose write failed, not the later one that went out.
  EXPECT_EQ(report.find("next"), std::string::npos);
}

TEST(FileOutput, KeepsOnlyTheUnwrittenRestOfAPartialWrite) {
  testing::TempDir dir;
  const fs::path path = dir / "Quorvane.log";
  FlakyWrites writes{.failures = 2, .prefix = 3};
  auto output = open_output({.path = path, .write = writes.fn()});
  testing::CaptureFd stderr_capture(STDERR_FILENO);
  output->write("abcdef\n");  // "abc" written
  output->write("gh\n");      // "def\n" kept, "def" written
  output->write("ij\n");      // "\ngh\n" kept, all written
  EXPECT_EQ(read_file(path), "abcdef\ngh\nij\n");
  EXPECT_EQ(writes.appends, (std::vector<std::string>{"abcdef\n", "def\ngh\n", "\ngh\nij\n"}));
  // Each call counts only the bytes it wrote: 3, then 3, then 7, which makes 13.
  EXPECT_EQ(output->counted_size(), 13u);
}

TEST(FileOutput, AKeptTextCountsTowardsRotation) {
  testing::TempDir dir;
  const fs::path path = dir / "Quorvane.log";
  write_file(path, std::string(39980, 'o'));
  FlakyWrites writes;
  auto output = open_output({.path = path, .write = writes.fn()});
  testing::CaptureFd stderr_capture(STDERR_FILENO);
  output->write(std::string(14, 'k') + "\n");  // fails, kept
  // Nothing from the failed line was counted, so the count is still 39980. The joined text is 25
  // bytes, and 39980+25=40005 rotates. Counting only the new line would give 39990, with no
  // rotation.
  output->write(std::string(9, 'n') + "\n");   // 15 + 10 would pass 40000: rotate, then both go out
  EXPECT_EQ(read_file(path), std::string(14, 'k') + "\n" + std::string(9, 'n') + "\n");
}

TEST(FileOutput, DropsOlderKeptTextBeyondTheLimit) {
  testing::TempDir dir;
  const fs::path path = dir / "Quorvane.log";
  FlakyWrites writes{.failures = 1000};
  // A maximum of 100 MiB keeps rotation out of the way, so only kCarryLimit bounds the kept text.
  auto output = open_output({.path = path, .max_size = 100u << 20, .write = writes.fn()});
  testing::CaptureFd stderr_capture(STDERR_FILENO);
  const std::string line = std::string(4095, 'x') + "\n";
  for (int i = 0; i < 300; ++i) output->write(line);  // 1.2 MB that cannot be written
  writes.failures = 0;
  output->write("last\n");
  // kCarryLimit is 1 MiB. Once the kept text plus a line passes it, keep() cuts it back to that
  // line's 4096 bytes and reports the dropped bytes. The final append is therefore at most the
  // limit plus the 5 bytes of "last\n".
  EXPECT_LE(fs::file_size(path), FileOutput::kCarryLimit + 5);
  EXPECT_NE(stderr_capture.text().find("Dropped "), std::string::npos);
  const std::string content = read_file(path);
  EXPECT_EQ(content.substr(content.size() - 5), "last\n");
}

}  // namespace
}  // namespace base::log
