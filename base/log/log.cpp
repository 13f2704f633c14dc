/*
 * Keeps the process-wide sink in a function-local static and swaps and reads it with the atomic
 * shared_ptr functions, so install and write may run on any thread.
 */
#include "base/log/log.hpp"

#include <atomic>

namespace base::log {
namespace {
std::shared_ptr<Sink>& current() {
  static std::shared_ptr<Sink> sink;
  return sink;
}
}  // namespace

std::shared_ptr<Sink> install(std::shared_ptr<Sink> sink) { return std::atomic_exchange(&current(), std::move(sink)); }

void write(Level level, std::string_view target, std::string_view message) {
  // The local copy keeps the sink alive for this write even if another thread uninstalls it
  // meanwhile.
  if (auto sink = std::atomic_load(&current())) sink->write(Record{level, target, message});
}

}  // namespace base::log
