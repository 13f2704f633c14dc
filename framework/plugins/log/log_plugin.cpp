#include "framework/plugins/log/log_plugin.hpp"

#include "base/log/log.hpp"
#include "base/log/stream_output.hpp"
#include "framework/plugins/log/page_record.hpp"

#include <fmt/format.h>

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace fw::plugins {
namespace {

// Creates `dir` and each missing folder above it for the user alone (mode 0700: the data folder holds the
// log and the stores). Folders that exist are left as they are. Returns 0 or the errno that stopped it.
int create_private_directories(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path at = dir; !at.empty(); at = at.parent_path()) {
    struct stat info {};
    if (::stat(at.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return ENOTDIR;
      break;
    }
    if (errno != ENOENT) return errno;
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

}  // namespace

LogPlugin::LogPlugin(std::string product_name, LogPluginOptions options)
    : product_name_(std::move(product_name)), options_(std::move(options)) {}

base::Result<void, std::string> LogPlugin::init(const AppHandle& app) {
  auto local_data = app->app_local_data_dir();
  if (!local_data) {
    return base::err(fmt::format("could not resolve the local app data directory for the log: {}", local_data.error()));
  }
  const std::filesystem::path dir = *local_data / "logs";
  if (const int error = create_private_directories(dir); error != 0) {
    return base::err(fmt::format("could not create the log directory {}: {} (os error {})", dir.string(),
                                 std::generic_category().message(error), error));
  }
  log_file_ = dir / (product_name_ + ".log");
  auto file = base::log::FileOutput::open({.path = log_file_, .max_size = options_.max_file_size});
  if (!file) return base::err(std::move(file).error());

  // Both standard-output outputs write through one stream, so that they share its order and its buffer.
  auto standard_output = std::make_shared<base::log::StreamOutput>(options_.stdout_fd);
  std::vector<std::shared_ptr<base::log::Output>> outputs{
      standard_output,
      std::shared_ptr<base::log::Output>(std::move(file).value()),
      standard_output,
  };
  base::log::install(std::make_shared<base::log::Pipeline>(std::move(outputs), options_.clock));
  return {};
}

bool LogPlugin::handle(std::string_view command, Invoke&& call) {
  if (command != "log") return false;
  auto record = read_page_record(call.args, call.bytes_payload);
  if (!record) {
    call.responder.reject_text(record.error());
    return true;
  }
  base::log::write(record->level, record->target, record->message);
  call.responder.resolve("null");
  return true;
}

}  // namespace fw::plugins
