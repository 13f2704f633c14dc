#pragma once
// The os plug-in ("os"): facts about the operating system for the page. Its page script publishes eol,
// os_type, platform, family, version, arch and exe_extension as the page global that the application names
// (PageGlobals::os_facts); its commands answer arch, exe_extension, family, locale, os_type, platform, version,
// and hostname (which the window's grants leave out).

#include "framework/plugin_api/plugin.hpp"

namespace fw::plugins {

class OsPlugin final : public Plugin {
 public:
  static constexpr std::string_view kName = "os";

  std::string_view name() const override { return kName; }
  bool handle(std::string_view command, Invoke&& call) override;
  std::string page_script(const PageGlobals& globals) const override;
};

}  // namespace fw::plugins
