#pragma once
// The built-in "path" plug-in: text operations on POSIX paths (join, normalize, resolve, dirname, basename,
// extname, is_absolute). Named base directories are not offered.

#include "framework/plugin_api/plugin.hpp"

namespace fw {

class PathPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "path"; }
  bool handle(std::string_view command, Invoke&& call) override;
};

}  // namespace fw
