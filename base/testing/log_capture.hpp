#pragma once
// A test's view of the log: keeps every record written while it lives (it installs itself as the process's
// log sink and puts the previous sink back when it ends), for the test to compare with what it expects.

#include "base/log/log.hpp"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace base::testing {

class LogCapture {
 public:
  struct Line {
    log::Level level;
    std::string target;
    std::string message;
    bool operator==(const Line&) const = default;
    friend void PrintTo(const Line& line, std::ostream* out);  // "<LEVEL> [<target>] <message>"
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> records() const;
  std::vector<std::string> messages() const;
  // Every record as "<LEVEL> [<target>] <message>", e.g. "DEBUG [nimbrel_network::network] ...".
  std::vector<std::string> lines() const;

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
  std::shared_ptr<log::Sink> previous_;
};

}  // namespace base::testing
