#pragma once
// The opener plug-in ("opener"): opens addresses of its scope with the desktop's default handler
// (open_url), shows an existing item's folder (reveal_item_in_dir), and can add the link-click page script.

#include "framework/plugin_api/plugin.hpp"

namespace fw::plugins {

class OpenerPlugin final : public Plugin {
 public:
  static constexpr std::string_view kName = "opener";

  // `open_links_on_click`: add the link-click script to every page.
  explicit OpenerPlugin(bool open_links_on_click);

  std::string_view name() const override { return kName; }
  base::Result<void, std::string> init(const AppHandle& app) override;
  bool handle(std::string_view command, Invoke&& call) override;
  std::string page_script(const PageGlobals& globals) const override;

 private:
  // The page commands; `command` is the name their argument errors give.
  void open_url(std::string_view command, Invoke&& call);
  void reveal_item_in_dir(std::string_view command, Invoke&& call);

  const bool open_links_on_click_;
  WeakAppHandle app_;
};

}  // namespace fw::plugins
