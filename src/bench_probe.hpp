#pragma once
// The window benchmark's probe (bench/probe.js), in the test build only: QUORVANE_BENCH_PROBE names the script,
// added to the page before all others. The arrival times of the page's messages are kept and written to standard
// error on "probe:flush <label>" ("probe:calls <label> <unix ns>..."), the first one at once
// ("probe:first-call <unix ns> <process CPU ns>"); other "probe:" messages are written out as sent.

#include "framework/app/builder.hpp"

namespace quorvane::test_build {

// Does nothing when QUORVANE_BENCH_PROBE is unset or names no script.
void add_bench_probe(fw::Builder& builder);

}  // namespace quorvane::test_build
