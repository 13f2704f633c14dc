/*
 * Formats each record once, at the time the clock reads then, and passes that same line to every
 * output in order.
 */
#include "base/log/pipeline.hpp"

#include "base/log/line_format.hpp"

namespace base::log {

Pipeline::Pipeline(std::vector<std::shared_ptr<Output>> outputs, Clock clock)
    : outputs_(std::move(outputs)), clock_(std::move(clock)) {
  // An empty clock is replaced here, so write can always call clock_ without a check.
  if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

void Pipeline::write(const Record& record) {
  const std::string line = format_line(record, clock_());
  for (const auto& output : outputs_) output->write(line);
}

}  // namespace base::log
