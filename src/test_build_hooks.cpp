/*
 * Builds the test build's start-up hooks from the environment and command line. The failure named
 * in QUORVANE_TEST_STARTUP_FAILURE, and whether "--automation" was given, are both read once,
 * here. The returned adjust_builder always sets automation and adds the bench probe; for the build
 * failure it also adds a plug-in that cannot start. For the thread and context failures,
 * build_context is set to a version that fails at that step; otherwise it stays empty.
 */
#include "src/test_build_hooks.hpp"

#include "framework/context/context_thread.hpp"
#include "framework/plugin_api/plugin.hpp"
#include "src/bench_probe.hpp"
#include "src/context/app_context.hpp"

#include <pthread.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace quorvane::test_build {
namespace {

enum class InjectedFailure { None, Thread, Context, Build };

// An unset variable and any unrecognised value both give None, so only the three exact lowercase
// names inject a failure.
InjectedFailure injected_failure() {
  if (const char* which = std::getenv("QUORVANE_TEST_STARTUP_FAILURE")) {
    if (std::strcmp(which, "thread") == 0) return InjectedFailure::Thread;
    if (std::strcmp(which, "context") == 0) return InjectedFailure::Context;
    if (std::strcmp(which, "build") == 0) return InjectedFailure::Build;
  }
  return InjectedFailure::None;
}

// A plug-in that cannot start: the build-failure path.
class FailingPlugin final : public fw::Plugin {
 public:
  std::string_view name() const override { return "failing"; }
  // Always returns an error, so start-up stops with "plug-in failing failed to start: injected
  // start-up failure".
  base::Result<void, std::string> init(const fw::AppHandle&) override {
    return base::err(std::string("injected start-up failure"));
  }
};

// Starts at 1 to skip the program path, and only an exact "--automation" counts.
bool automation_requested(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) return true;
  return false;
}

}  // namespace

StartupHooks startup_hooks(int argc, char** argv) {
  const InjectedFailure failure = injected_failure();
  StartupHooks hooks;
  // The flag is computed when the hooks are made, not when the builder is adjusted, and is
  // captured by value along with the failure.
  hooks.adjust_builder = [failure, automation = automation_requested(argc, argv)](fw::Builder& builder) {
    if (failure == InjectedFailure::Build) builder.plugin(std::make_unique<FailingPlugin>());
    builder.automation(automation);
    add_bench_probe(builder);
  };
  if (failure == InjectedFailure::Thread)
    hooks.build_context = [] {
      // The thread-creation function passed in returns EAGAIN without making a thread, so building
      // the context fails with error 11.
      return fw::build_context_on_thread(
          app_context, [](pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; });
    };
  if (failure == InjectedFailure::Context)
    hooks.build_context = [] {
      // The generated context is replaced by a builder that fails at once on its thread.
      return fw::build_context_on_thread([]() -> base::Result<fw::Context, std::string> {
        return base::err(std::string("injected context failure"));
      });
    };
  return hooks;
}

}  // namespace quorvane::test_build
