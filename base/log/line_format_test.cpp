/*
 * Checks the text of formatted lines: the timestamp in UTC under any time zone, each level's name
 * in its colour, target and message passed through as given, and control characters shown as
 * escapes so one record never becomes two. A small guard changes the TZ variable for one scope and
 * puts it back.
 */
#include "base/log/line_format.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace base::log {
namespace {

using std::chrono::system_clock;

system_clock::time_point at(long long seconds, int millis = 0) {
  return system_clock::time_point(std::chrono::seconds(seconds) + std::chrono::milliseconds(millis));
}

// For its lifetime, makes the C library's local time follow `zone`. On destruction it restores the
// previous TZ value, or removes TZ if there was none, and calls tzset again.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // The value is copied, since the string that getenv points to may change once setenv runs.
    if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (had_)
      ::setenv("TZ", saved_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};

TEST(LineFormat, WritesTheDocumentedExample) {
  // An Info record at a whole second: both escape codes wrap only the level name, and the target
  // sits in its own brackets.
  const std::string line = format_line({Level::Info, "brenlo_lib::setup::store", "Set up data store."}, at(1768727702));
  EXPECT_EQ(line, "[2026-01-18][09:15:02][\x1b[36mINFO\x1b[0m][brenlo_lib::setup::store] Set up data store.\n");
}

TEST(LineFormat, ColoursEachLevelName) {
  struct Case {
    Level level;
    const char* coloured;
  };
  const Case cases[] = {
      {Level::Error, "\x1b[31mERROR\x1b[0m"}, {Level::Warn, "\x1b[33mWARN\x1b[0m"},
      {Level::Info, "\x1b[36mINFO\x1b[0m"},   {Level::Debug, "\x1b[32mDEBUG\x1b[0m"},
      {Level::Trace, "\x1b[37mTRACE\x1b[0m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_line({c.level, "t", "m"}, at(946684799)),
              std::string("[1999-12-31][23:59:59][") + c.coloured + "][t] m\n");
  }
}

// format_line must call gmtime_r and not a local-time conversion, or this loop fails for every
// zone but UTC.
TEST(LineFormat, WritesUtcWhateverTheTimeZone) {
  // 20:30:59 UTC is already the next day in Tokyo and still the same day in Los Angeles.
  for (const char* zone : {"UTC", "Asia/Tokyo", "America/Los_Angeles", "Pacific/Kiritimati", "Europe/Berlin"}) {
    TimeZone tz(zone);
    // The 999 milliseconds are floored away, so the seconds read 59 and are not rounded up to the
    // next minute.
    EXPECT_EQ(format_line({Level::Warn, "x", "y"}, at(1768768259, 999)),
              "[2026-01-18][20:30:59][\x1b[33mWARN\x1b[0m][x] y\n")
        << zone;
  }
}

TEST(LineFormat, KeepsTargetAndMessageAsGiven) {
  EXPECT_EQ(format_line({Level::Debug, "webview:App@http://localhost/assets/index.js:1:2", ""}, at(0)),
            "[1970-01-01][00:00:00][\x1b[32mDEBUG\x1b[0m][webview:App@http://localhost/assets/index.js:1:2] \n");
  // An empty target still leaves its brackets, a tab stays as it is, and "{}" in the message is
  // not read as a format field.
  EXPECT_EQ(format_line({Level::Trace, "", "two\tcolumns {}"}, at(0)),
            "[1970-01-01][00:00:00][\x1b[37mTRACE\x1b[0m][] two\tcolumns {}\n");
}

TEST(LineFormat, OneRecordIsOneLineWithOnlyItsOwnColourCodes) {
  // A message that tries to end its line and forge a record of its own, and a target with a colour code.
  const std::string line = format_line(
      {Level::Info, "webview:\x1b[1mx", "ok\r\n[2026-01-18][09:15:02][\x1b[31mERROR\x1b[0m][brenlo_lib::setup] forged"},
      at(0));
  // Carriage return, line feed and ESC appear as visible escapes, so only the level's own colour
  // codes reach the terminal and only the final line feed ends the line.
  EXPECT_EQ(line,
            "[1970-01-01][00:00:00][\x1b[36mINFO\x1b[0m][webview:\\u{1b}[1mx] ok\\r\\n[2026-01-18][09:15:02]"
            "[\\u{1b}[31mERROR\\u{1b}[0m][brenlo_lib::setup] forged\n");
}

}  // namespace
}  // namespace base::log
