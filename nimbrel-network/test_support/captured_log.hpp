#pragma once
// Collects the log records written while it is installed, so a test can compare them with the lines it
// expects, in order.

#include "framework/log/log.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nimbrel_network::testing {

class CapturedLog {
 public:
  CapturedLog();   // installs itself as the process's log sink
  ~CapturedLog();  // puts the previous sink back

  // Every record so far as "<LEVEL> [<target>] <message>", e.g. "DEBUG [nimbrel_network::network] ...".
  std::vector<std::string> lines() const;

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
  std::shared_ptr<fw::log::Sink> previous_;
};

}  // namespace nimbrel_network::testing
