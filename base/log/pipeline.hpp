#pragma once
// The log pipeline: a Sink that lets every record pass, formats it once (time read at that moment)
// and hands the same line to each of its outputs in order.

#include "base/log/log.hpp"
#include "base/log/output.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace base::log {

class Pipeline : public Sink {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // `clock` defaults to the system clock; tests pass a fixed one.
  explicit Pipeline(std::vector<std::shared_ptr<Output>> outputs, Clock clock = {});

  void write(const Record& record) override;

 private:
  std::vector<std::shared_ptr<Output>> outputs_;
  Clock clock_;
};

}  // namespace base::log
