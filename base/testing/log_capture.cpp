/*
 * Collects log records for tests. The constructor installs a private Sink as the log sink and
 * keeps the one that log::install returned; the destructor installs that one back. The Sink stores
 * level, target and message of each record under a mutex, so writes and reads from different
 * threads don't race. records(), messages() and lines() each take a copy and reshape it.
 */
#include "base/testing/log_capture.hpp"

#include "base/log/line_format.hpp"

#include <fmt/format.h>

#include <mutex>

namespace base::testing {

class LogCapture::Sink : public log::Sink {
 public:
  void write(const log::Record& record) override {
    std::lock_guard lock(mutex_);
    // Target and message are copied into strings of its own, so a line stays readable after
    // write() returns.
    lines_.push_back(Line{record.level, std::string(record.target), std::string(record.message)});
  }
  std::vector<Line> lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock, so the caller can go through it while more records
    // arrive.
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

namespace {

std::string as_text(const LogCapture::Line& line) {
  return fmt::format("{} [{}] {}", log::level_name(line.level), line.target, line.message);
}

}  // namespace

void PrintTo(const LogCapture::Line& line, std::ostream* out) { *out << as_text(line); }

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) { previous_ = log::install(sink_); }

// Each capture puts back the sink it found, so nested captures must end in the reverse order of
// their start.
LogCapture::~LogCapture() { log::install(previous_); }

std::vector<LogCapture::Line> LogCapture::records() const { return sink_->lines(); }

std::vector<std::string> LogCapture::messages() const {
  std::vector<std::string> out;
  for (const Line& line : records()) out.push_back(line.message);
  return out;
}

std::vector<std::string> LogCapture::lines() const {
  std::vector<std::string> out;
  for (const Line& line : records()) out.push_back(as_text(line));
  return out;
}

}  // namespace base::testing
