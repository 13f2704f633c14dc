#pragma once
// The logging facade: every part of the program writes records here, each with a level and a target.
// Records go to the one sink installed by the logging plug-in; before it is installed they are dropped.

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>

namespace fw::log {

enum class Level { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

struct Record {
  Level level;
  std::string_view target;
  std::string_view message;
};

// Receives every record. Implementations must be safe to call from any thread.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(const Record& record) = 0;
};

// Installs the process-wide sink (nullptr uninstalls). Returns the previous one.
std::shared_ptr<Sink> install(std::shared_ptr<Sink> sink);

void write(Level level, std::string_view target, std::string_view message);

template <class... A>
void error(std::string_view target, fmt::format_string<A...> f, A&&... a) {
  write(Level::Error, target, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void warn(std::string_view target, fmt::format_string<A...> f, A&&... a) {
  write(Level::Warn, target, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void info(std::string_view target, fmt::format_string<A...> f, A&&... a) {
  write(Level::Info, target, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void debug(std::string_view target, fmt::format_string<A...> f, A&&... a) {
  write(Level::Debug, target, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void trace(std::string_view target, fmt::format_string<A...> f, A&&... a) {
  write(Level::Trace, target, fmt::format(f, std::forward<A>(a)...));
}

}  // namespace fw::log
