/*
 * Records every log line in memory while a CapturedLog lives. The constructor installs its Sink
 * and keeps the sink that was installed before, and the destructor puts that one back. Each write
 * formats the record as "<LEVEL> [<target>] <message>" under a mutex, so writers on several
 * threads can log while a test calls lines().
 */
#include "nimbrel-network/test_support/captured_log.hpp"

#include <fmt/format.h>

namespace nimbrel_network::testing {

class CapturedLog::Sink : public fw::log::Sink {
 public:
  void write(const fw::log::Record& record) override {
    // The record's level is used directly as an index into this table, so index 0 has no name.
    static constexpr const char* kNames[] = {"", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
    std::lock_guard lock(mutex_);
    lines_.push_back(fmt::format("{} [{}] {}", kNames[static_cast<int>(record.level)], record.target,
                                 record.message));
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can read it while other threads keep logging.
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

CapturedLog::CapturedLog() : sink_(std::make_shared<Sink>()) { previous_ = fw::log::install(sink_); }

CapturedLog::~CapturedLog() { fw::log::install(previous_); }

std::vector<std::string> CapturedLog::lines() const { return sink_->lines(); }

}  // namespace nimbrel_network::testing
