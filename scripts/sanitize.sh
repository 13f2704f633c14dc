#!/usr/bin/env bash
# Builds the C++ tests with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs them with
# leak detection on: any report (an error, undefined behaviour or a leak at exit) fails its test.
# The program embeds the page; the page build that the test build made (dist/) is reused, so this builds the
# page only when there is none yet.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
((jobs > 4)) && jobs=4  # the machine is shared with other builds

if [[ -f dist/index.html ]]; then
  page=(-DQUORVANE_DIST_DIR="$PWD/dist")
else
  page=(-DQUORVANE_DIST_DIR=)
fi
# -O1 and line tables only: the instrumented build takes about 40% less compile time than at -O2 -g, and
# reports still name file and line.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_SANITIZE=ON -DQUORVANE_WERROR=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DQUORVANE_AUTOMATION=ON -DQUORVANE_TESTS=ON "${page[@]}" >/dev/null
cmake --build build-asan -j "$jobs"

# Address and leak reports go to files, one per process, so that none is lost in the output of a test that
# runs a program and reads what it prints; they are shown at the end, and any of them fails the run.
# UndefinedBehaviorSanitizer reports end the process and show in the failing test's output.
reports=$PWD/build-asan/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:log_path=$reports/asan"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== C++ tests under AddressSanitizer + UndefinedBehaviorSanitizer"
status=0
ctest --test-dir build-asan --output-on-failure -j "$jobs" || status=1
for report in "$reports"/*; do
  [[ -e $report ]] || continue
  echo "== sanitizer report $report"
  cat "$report"
  status=1
done
exit $status
