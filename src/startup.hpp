#pragma once
// The program's start: registers the plug-ins in their fixed order, the setup hook and the command handler,
// builds the application context on a thread of its own, builds the application and runs its event loop.

#include "base/core/result.hpp"
#include "framework/app/builder.hpp"
#include "framework/context/context.hpp"

#include <functional>
#include <string>

namespace quorvane {

// The two places where a test build changes start-up (see test_build_hooks.hpp). The shipped program
// starts with both empty.
struct StartupHooks {
  // Called once the plug-ins, the setup hook and the command handler are registered.
  std::function<void(fw::Builder&)> adjust_builder;
  // Builds the application context in place of building the generated one on its thread.
  std::function<base::Result<fw::Context, std::string>()> build_context;
};

// Returns the process's exit status: the event loop's (0), or 101 when start-up fails.
int run(const StartupHooks& hooks = {});

}  // namespace quorvane
