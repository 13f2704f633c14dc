#pragma once
// What the test build adds to start-up; compiled only into it (QUORVANE_AUTOMATION), never into the shipped
// program:
// - "--automation" on the command line lets a WebDriver session drive the window;
// - QUORVANE_BENCH_PROBE names a script file that benchmarks add to the page (src/bench_probe.hpp);
// - QUORVANE_TEST_STARTUP_FAILURE ("thread", "context" or "build") makes that step of start-up fail.

#include "src/startup.hpp"

namespace quorvane::test_build {

StartupHooks startup_hooks(int argc, char** argv);

}  // namespace quorvane::test_build
