#pragma once
// The log file output: appends each line to one file whose size is counted in memory, and starts the
// file anew (delete, then create) when a line would take it past its maximum size. Only one file is
// kept. A text whose write failed is kept and written ahead of the next line, in the same append.
// The file is readable and writable by the user only (mode 0600), also when it was found otherwise.

#include "base/core/result.hpp"
#include "base/log/output.hpp"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace base::log {

class FileOutput : public Output {
 public:
  static constexpr std::size_t kDefaultMaxSize = 40000;
  // Upper bound of the text kept after failed writes: beyond it the older kept text is dropped, so
  // that a file that can no longer be written does not make the log hold ever more memory.
  static constexpr std::size_t kCarryLimit = std::size_t{1} << 20;

  struct Options {
    std::filesystem::path path;
    std::size_t max_size = kDefaultMaxSize;
    WriteFn write = write_all;
  };

  // Opens (creating if missing) the file for appending and reads its size; a file that already holds
  // max_size bytes or more is deleted and begun anew at once. The directory must exist. Only a regular file
  // (or a link to one) is taken: a FIFO, a socket or a device is refused at once, without waiting.
  static Result<std::unique_ptr<FileOutput>, std::string> open(Options options);

  ~FileOutput() override;
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  // Per line: reopen if closed; if the file holds bytes and this append would take it past the
  // maximum, rotate; then append the kept text and the line with one write.
  void write(std::string_view line) override;

  // The size of the file as counted in memory.
  std::size_t counted_size() const;
  const std::filesystem::path& path() const { return options_.path; }

 private:
  explicit FileOutput(Options options);
  // Each returns an empty text on success, else what failed.
  std::string open_file();
  std::string rotate();
  void keep(std::string_view unwritten, std::string_view line);

  Options options_;
  std::string name_;
  mutable std::mutex mutex_;
  int fd_ = -1;
  std::size_t counted_ = 0;
  std::string carry_;
};

}  // namespace base::log
