#pragma once
// The os plug-in ("os"): facts about the operating system for the page: arch, exe_extension, family,
// locale, os_type, platform, version, and hostname (which the window's grants leave out).

#include "framework/plugin/plugin.hpp"

namespace fw::plugins {

class OsPlugin final : public Plugin {
 public:
  static constexpr std::string_view kName = "os";

  std::string_view name() const override { return kName; }
  bool handle(std::string_view command, Invoke&& call) override;
};

}  // namespace fw::plugins
