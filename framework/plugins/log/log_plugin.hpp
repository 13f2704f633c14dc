#pragma once
// The logging plug-in "log": at initialisation it sets up the program's log pipeline (standard output,
// the log file "<local app data dir>/logs/<product name>.log", standard output again) and installs it
// as the process-wide logger; its page command "log" turns the page's records into ordinary ones.
//
//   builder.plugin(std::make_unique<fw::plugins::LogPlugin>(product_name));

#include "base/log/file_output.hpp"
#include "base/log/pipeline.hpp"
#include "framework/plugin_api/plugin.hpp"

#include <unistd.h>

#include <memory>
#include <string>

namespace fw::plugins {

struct LogPluginOptions {
  int stdout_fd = STDOUT_FILENO;          // where both standard-output outputs write
  base::log::Pipeline::Clock clock = {};  // the system clock unless a test fixes it
  std::size_t max_file_size = base::log::FileOutput::kDefaultMaxSize;
};

class LogPlugin : public Plugin {
 public:
  // `product_name` names the log file: "<product_name>.log".
  explicit LogPlugin(std::string product_name, LogPluginOptions options = {});

  std::string_view name() const override { return "log"; }

  // Resolves the local app data directory, creates its "logs" folder (with the missing folders above it,
  // each for the user alone), opens the log file (rotating a full one) and installs the pipeline. Fails with
  // a text saying what could not be done.
  base::Result<void, std::string> init(const AppHandle& app) override;

  // "log" {level: 1..5, message, location?}: logs the page's record and answers null; bad arguments
  // are answered with the invalid-arguments text.
  bool handle(std::string_view command, Invoke&& call) override;

  // The log file's path once initialised.
  const std::filesystem::path& log_file() const { return log_file_; }

 private:
  std::string product_name_;
  LogPluginOptions options_;
  std::filesystem::path log_file_;
};

}  // namespace fw::plugins
