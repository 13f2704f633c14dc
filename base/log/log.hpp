#pragma once
// The logging facade: every part of the program writes records here, each with a level and a target.
// Records go to the one sink installed by the logging plug-in; before it is installed they are dropped.

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>

namespace base::log {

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

// Writes records of one level: log::warn(target, "format {}", values...).
template <Level L>
struct LevelWriter {
  template <class... A>
  void operator()(std::string_view target, fmt::format_string<A...> f, A&&... a) const {
    write(L, target, fmt::format(f, std::forward<A>(a)...));
  }
};

inline constexpr LevelWriter<Level::Error> error{};
inline constexpr LevelWriter<Level::Warn> warn{};
inline constexpr LevelWriter<Level::Info> info{};
inline constexpr LevelWriter<Level::Debug> debug{};
inline constexpr LevelWriter<Level::Trace> trace{};

}  // namespace base::log
