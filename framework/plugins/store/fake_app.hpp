#pragma once
// Test doubles for plug-in tests: an application that records what plug-ins ask of it, a call whose answer
// is captured, a log sink that keeps the records, and a temporary folder removed at the end of the test.

#include "framework/log/log.hpp"
#include "framework/plugin/app_handle.hpp"
#include "framework/plugin/invoke.hpp"
#include "framework/plugin/plugin.hpp"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fw::testing {

class FakeApp : public AppServices {
 public:
  // Empty paths resolve to the "UnknownPath" error.
  std::filesystem::path data_dir;
  std::filesystem::path local_data_dir;
  std::map<std::string, Plugin*, std::less<>> plugins;
  std::optional<std::string> open_error;  // what open_with_default_handler answers, if it fails

  Result<std::filesystem::path, std::string> app_data_dir() const override {
    if (data_dir.empty()) return err(std::string("UnknownPath"));
    return data_dir;
  }
  Result<std::filesystem::path, std::string> app_local_data_dir() const override {
    if (local_data_dir.empty()) return err(std::string("UnknownPath"));
    return local_data_dir;
  }
  Result<void, std::string> emit(std::string_view event, std::string payload_json) override {
    std::lock_guard lock(mutex_);
    events_.emplace_back(std::string(event), std::move(payload_json));
    return {};
  }
  // Tasks run at once, on the caller's thread.
  void spawn(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      ++spawned_;
    }
    task();
  }
  Plugin* plugin(std::string_view name) const override {
    auto it = plugins.find(name);
    return it == plugins.end() ? nullptr : it->second;
  }
  Result<void, std::string> open_with_default_handler(std::string_view url) override {
    std::lock_guard lock(mutex_);
    opened_.emplace_back(url);
    if (open_error) return err(*open_error);
    return {};
  }
  void exit(int status) override {
    std::lock_guard lock(mutex_);
    exit_status_ = status;
  }

  std::vector<std::pair<std::string, std::string>> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::string> opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
  }
  int spawned() const {
    std::lock_guard lock(mutex_);
    return spawned_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> events_;
  std::vector<std::string> opened_;
  int spawned_ = 0;
  std::optional<int> exit_status_;
};

// The one answer of a call: ok or not, and its JSON text.
struct Answer {
  std::mutex mutex;
  bool answered = false;
  bool ok = false;
  std::string json;
};

class AnswerSink : public ReplySink {
 public:
  explicit AnswerSink(std::shared_ptr<Answer> answer) : answer_(std::move(answer)) {}
  void send(bool ok, std::string json) override {
    std::lock_guard lock(answer_->mutex);
    answer_->answered = true;
    answer_->ok = ok;
    answer_->json = std::move(json);
  }

 private:
  std::shared_ptr<Answer> answer_;
};

// A call of `command` with the JSON object `args`, as the page would make it.
inline std::pair<Invoke, std::shared_ptr<Answer>> make_call(std::string command, std::string_view args = "{}",
                                                            std::vector<std::string> scope_urls = {}) {
  auto answer = std::make_shared<Answer>();
  Invoke call;
  call.command = std::move(command);
  call.args.Parse(args.data(), args.size());
  call.scope_urls = std::move(scope_urls);
  call.responder = Responder(std::make_shared<AnswerSink>(answer));
  return {std::move(call), answer};
}

// Keeps every log record while installed (for the life of the object).
class LogCapture : public log::Sink {
 public:
  struct Line {
    log::Level level;
    std::string target;
    std::string message;
    bool operator==(const Line&) const = default;
  };

  static std::shared_ptr<LogCapture> install() {
    auto sink = std::make_shared<LogCapture>();
    log::install(sink);
    return sink;
  }
  ~LogCapture() override = default;

  void write(const log::Record& record) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(Line{record.level, std::string(record.target), std::string(record.message)});
  }
  std::vector<Line> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace fw::testing
