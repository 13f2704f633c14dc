#pragma once
// A log sink for tests that keeps every record it receives, installed for the life of the object.

#include "framework/log/log.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace fw::testing {

class RecordingSink : public log::Sink {
 public:
  struct Entry {
    log::Level level;
    std::string target;
    std::string message;
  };

  void write(const log::Record& record) override {
    std::lock_guard lock(mutex_);
    entries_.push_back({record.level, std::string(record.target), std::string(record.message)});
  }
  std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const Entry& entry : entries()) out.push_back(entry.message);
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace fw::testing
