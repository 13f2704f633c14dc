#include "framework/plugins/log/log_plugin.hpp"

#include "framework/log/log.hpp"
#include "framework/log/stream_output.hpp"
#include "framework/plugins/log/page_record.hpp"

#include <fmt/format.h>

#include <system_error>

namespace fw::plugins {

LogPlugin::LogPlugin(std::string product_name, LogPluginOptions options)
    : product_name_(std::move(product_name)), options_(std::move(options)) {}

Result<void, std::string> LogPlugin::init(const AppHandle& app) {
  auto local_data = app->app_local_data_dir();
  if (!local_data) {
    return err(fmt::format("could not resolve the local app data directory for the log: {}", local_data.error()));
  }
  const std::filesystem::path dir = *local_data / "logs";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    return err(fmt::format("could not create the log directory {}: {} (os error {})", dir.string(), error.message(),
                           error.value()));
  }
  log_file_ = dir / (product_name_ + ".log");
  auto file = log::FileOutput::open({.path = log_file_, .max_size = options_.max_file_size});
  if (!file) return err(std::move(file).error());

  // Both standard-output outputs write through one stream, so that they share its order and its buffer.
  auto standard_output = std::make_shared<log::StreamOutput>(options_.stdout_fd);
  std::vector<std::shared_ptr<log::Output>> outputs{
      standard_output,
      std::shared_ptr<log::Output>(std::move(file).value()),
      standard_output,
  };
  log::install(std::make_shared<log::Pipeline>(std::move(outputs), options_.clock));
  return {};
}

bool LogPlugin::handle(std::string_view command, Invoke&& call) {
  if (command != "log") return false;
  auto record = read_page_record(call.args, call.bytes_payload);
  if (!record) {
    call.responder.reject_text(record.error());
    return true;
  }
  log::write(record->level, record->target, record->message);
  call.responder.resolve("null");
  return true;
}

}  // namespace fw::plugins
