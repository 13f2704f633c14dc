/*
 * Drives a pipeline set up like the program's outputs: standard output, a size-limited log file,
 * then standard output again, with standard output written to a temporary file. The tests check
 * the line each output gets, that the clock is read once per record, that a failing output does
 * not stop the others, and that lines written from many threads stay whole under rotation.
 */
#include "base/log/pipeline.hpp"

#include "base/log/file_output.hpp"
#include "base/log/stream_output.hpp"
#include "base/testing/capture_fd.hpp"
#include "base/testing/read_file.hpp"
#include "base/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <regex>
#include <thread>

namespace base::log {
namespace {

namespace fs = std::filesystem;

using testing::read_file;

// Cuts text at each line feed, leaving the line feeds out, and flags text whose last line has no
// line feed.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "text does not end with a whole line";
  return lines;
}

// Every record gets the same time, so expected lines can be written out in full.
Pipeline::Clock fixed_clock() {
  return [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1768727702)); };
}

// Standard output, the log file, standard output again: the configuration of the program.
struct ThreeOutputs {
  testing::TempDir dir;
  fs::path stdout_path = dir / "stdout";
  fs::path log_path = dir / "Quorvane.log";
  // Opened for appending, so the two StreamOutput objects that share this descriptor each add to
  // the end and do not overwrite each other.
  int stdout_fd = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  std::shared_ptr<FileOutput> file;

  // max_size is passed to FileOutput, so a test can pick a file that rotates or one that never
  // does.
  explicit ThreeOutputs(std::size_t max_size = FileOutput::kDefaultMaxSize) {
    auto opened = FileOutput::open({.path = log_path, .max_size = max_size});
    EXPECT_TRUE(opened.ok());
    file = std::move(opened).value();
  }
  ~ThreeOutputs() { ::close(stdout_fd); }
  Pipeline pipeline(Pipeline::Clock clock = {}) {
    // Two separate StreamOutput objects on one descriptor, so each record reaches standard output
    // twice, once before and once after the file.
    return Pipeline({std::make_shared<StreamOutput>(stdout_fd), file, std::make_shared<StreamOutput>(stdout_fd)},
                    std::move(clock));
  }
};

TEST(Pipeline, WritesEveryRecordTwiceToStandardOutputAndOnceToTheFile) {
  ThreeOutputs outputs;
  Pipeline pipeline = outputs.pipeline(fixed_clock());
  pipeline.write({Level::Info, "brenlo_lib::setup::store", "Set up data store."});
  pipeline.write({Level::Error, "webview", "boom"});
  const std::string first =
      "[2026-01-18][09:15:02][\x1b[36mINFO\x1b[0m][brenlo_lib::setup::store] Set up data store.\n";
  const std::string second = "[2026-01-18][09:15:02][\x1b[31mERROR\x1b[0m][webview] boom\n";
  EXPECT_EQ(read_file(outputs.stdout_path), first + first + second + second);
  EXPECT_EQ(read_file(outputs.log_path), first + second);  // escape sequences included
}

// The clock returns a new second on each read, so identical copies on all three outputs show that
// it was read once.
TEST(Pipeline, ReadsTheClockOncePerRecord) {
  ThreeOutputs outputs;
  int reads = 0;
  Pipeline pipeline = outputs.pipeline([&reads] {
    ++reads;
    return std::chrono::system_clock::time_point(std::chrono::seconds(reads));
  });
  pipeline.write({Level::Trace, "t", "m"});
  EXPECT_EQ(reads, 1);
  const auto lines = split_lines(read_file(outputs.stdout_path));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_EQ(lines[0], split_lines(read_file(outputs.log_path)).at(0));
}

TEST(Pipeline, AFailingOutputDoesNotStopTheOthers) {
  testing::TempDir dir;
  // Every write to /dev/full fails with "No space left on device".
  const int full = ::open("/dev/full", O_WRONLY);
  const int good = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  testing::CaptureFd stderr_capture(STDERR_FILENO);
  Pipeline pipeline({std::make_shared<StreamOutput>(full), std::make_shared<StreamOutput>(good)}, fixed_clock());
  pipeline.write({Level::Warn, "t", "still here"});
  ::close(full);
  ::close(good);
  EXPECT_EQ(read_file(dir / "out"), "[2026-01-18][09:15:02][\x1b[33mWARN\x1b[0m][t] still here\n");
  // The failure report on standard error includes the lost line.
  EXPECT_NE(stderr_capture.text().find("still here"), std::string::npos);
}

// Many threads log at once; every output must hold only whole lines, each exactly once per output
// (twice on standard output), also while the file rotates.
TEST(Pipeline, ConcurrentWritersNeverInterleaveWithinALine) {
  // The 100 MiB limit is far above the roughly half a megabyte these records make, so every record
  // must stay in the file; with the default limit only at most one copy of each is checked.
  for (std::size_t max_size : {std::size_t{100} << 20, FileOutput::kDefaultMaxSize}) {
    ThreeOutputs outputs(max_size);
    Pipeline pipeline = outputs.pipeline();
    constexpr int kThreads = 8;
    constexpr int kRecords = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&pipeline, t] {
        for (int i = 0; i < kRecords; ++i) {
          // Padding of i % 97 hashes gives lines of many lengths, so a line cut or spliced by
          // another thread shows up.
          const std::string message = fmt::format("thread {} record {} {}", t, i, std::string(i % 97, '#'));
          pipeline.write({Level::Debug, "concurrency", message});
        }
      });
    }
    for (auto& thread : threads) thread.join();

    // Only a single digit is matched for the thread number, which holds for kThreads of 8.
    const std::regex whole(R"(\[\d{4}-\d\d-\d\d\]\[\d\d:\d\d:\d\d\]\[\x1b\[32mDEBUG\x1b\[0m\]\[concurrency\] )"
                           R"(thread (\d) record (\d+) (#*))");
    auto check = [&](const std::string& text, int copies, bool all_present) {
      std::map<std::pair<int, int>, int> seen;
      for (const std::string& line : split_lines(text)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, whole)) << line;
        const int i = std::stoi(match[2]);
        // The padding length must match the record number, which catches a line whose end came
        // from another record.
        EXPECT_EQ(match[3].length(), i % 97);
        ++seen[{std::stoi(match[1]), i}];
      }
      // copies is 2 for standard output and 1 for the file: a duplicated or half-written line
      // changes the count.
      for (const auto& [key, count] : seen) EXPECT_EQ(count, copies);
      if (all_present) {
        EXPECT_EQ(seen.size(), std::size_t{kThreads * kRecords});
      }
    };
    check(read_file(outputs.stdout_path), 2, true);
    const std::string file_text = read_file(outputs.log_path);
    check(file_text, 1, max_size > FileOutput::kDefaultMaxSize);
    // The size the output counted must equal the bytes in the file, and that size must stay within
    // the limit.
    EXPECT_EQ(file_text.size(), outputs.file->counted_size());
    EXPECT_LE(file_text.size(), max_size);
  }
}

}  // namespace
}  // namespace base::log
