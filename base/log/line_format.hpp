#pragma once
// The one form of a log line shared by every output:
// "[YYYY-MM-DD][HH:MM:SS][ESC[<colour>mLEVEL ESC[0m][target] message\n", the time in UTC, with the control
// characters of the target and the message made visible (visible_text.hpp).

#include "base/log/log.hpp"

#include <chrono>
#include <string>
#include <string_view>

namespace base::log {

// "ERROR", "WARN", "INFO", "DEBUG" or "TRACE".
std::string_view level_name(Level level);

// The terminal colour number of a level: 31 error, 33 warn, 36 info, 32 debug, 37 trace.
int level_colour(Level level);

// Formats one record as a whole line (line feed included), with `at` written as UTC whatever the
// machine's time zone.
std::string format_line(const Record& record, std::chrono::system_clock::time_point at);

}  // namespace base::log
