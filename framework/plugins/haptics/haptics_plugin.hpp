#pragma once
// The haptics plug-in ("haptics"): vibrate, impact_feedback, selection_feedback and notification_feedback.
// A desktop has no haptic hardware: each command checks its arguments and answers null without effect.

#include "framework/plugin_api/plugin.hpp"

namespace fw::plugins {

class HapticsPlugin final : public Plugin {
 public:
  static constexpr std::string_view kName = "haptics";

  std::string_view name() const override { return kName; }
  // The set-up step: nothing to prepare on a desktop.
  base::Result<void, std::string> init(const AppHandle& app) override;
  bool handle(std::string_view command, Invoke&& call) override;
};

}  // namespace fw::plugins
