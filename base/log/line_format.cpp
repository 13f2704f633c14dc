#include "base/log/line_format.hpp"

#include "base/log/visible_text.hpp"

#include <fmt/format.h>

#include <ctime>

namespace base::log {

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
  }
  return "TRACE";
}

int level_colour(Level level) {
  switch (level) {
    case Level::Error: return 31;
    case Level::Warn: return 33;
    case Level::Info: return 36;
    case Level::Debug: return 32;
    case Level::Trace: return 37;
  }
  return 37;
}

std::string format_line(const Record& record, std::chrono::system_clock::time_point at) {
  using namespace std::chrono;
  // Whole seconds, rounded down also before 1970, then broken down in UTC.
  const std::time_t seconds = static_cast<std::time_t>(floor<std::chrono::seconds>(at.time_since_epoch()).count());
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  std::string line;
  line.reserve(48 + record.target.size() + record.message.size());
  fmt::format_to(std::back_inserter(line), "[{:04}-{:02}-{:02}][{:02}:{:02}:{:02}][\x1b[{}m{}\x1b[0m][",
                 utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                 level_colour(record.level), level_name(record.level));
  // Whatever the target and the message hold, the record stays one line and sends the terminal nothing.
  append_visible(line, record.target);
  line += "] ";
  append_visible(line, record.message);
  line += '\n';
  return line;
}

}  // namespace base::log
