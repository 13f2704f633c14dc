#!/usr/bin/env bash
# Builds the C++ tests with a sanitizer in a build folder of its own and runs them; any report fails the run.
#   address: AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, leak detection on (an error,
#            undefined behaviour or a leak at exit);
#   thread:  ThreadSanitizer in build-tsan/ (a data race, a lock-order inversion, a signal-unsafe call in a
#            handler, ...); its suppressions cover only libraries built without it (tsan-suppressions.txt).
# The program embeds the page; the page build that the test build made (dist/) is reused, so this builds the
# page only when there is none yet.
# Usage: bash scripts/sanitize.sh address|thread
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
((jobs > 4)) && jobs=4  # the machine is shared with other builds

reports_name=sanitizer-reports
case ${1:-} in
  address)
    build=build-asan option=QUORVANE_SANITIZE title="AddressSanitizer + UndefinedBehaviorSanitizer"
    reports=$PWD/$build/$reports_name
    export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:log_path=$reports/asan"
    # UndefinedBehaviorSanitizer reports end the process and show in the failing test's output.
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ;;
  thread)
    build=build-tsan option=QUORVANE_TSAN title="ThreadSanitizer"
    reports=$PWD/$build/$reports_name
    export TSAN_OPTIONS="log_path=$reports/tsan:suppressions=$PWD/scripts/tsan-suppressions.txt:second_deadlock_stack=1" ;;
  *) echo "usage: bash scripts/sanitize.sh address|thread" >&2; exit 2 ;;
esac

if [[ -f dist/index.html ]]; then
  page=(-DQUORVANE_DIST_DIR="$PWD/dist")
else
  page=(-DQUORVANE_DIST_DIR=)
fi
# -O1 and line tables only: the instrumented build takes about 40% less compile time than at -O2 -g, and
# reports still name file and line.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -D"$option"=ON -DQUORVANE_WERROR=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DQUORVANE_AUTOMATION=ON -DQUORVANE_TESTS=ON "${page[@]}" >/dev/null
cmake --build "$build" -j "$jobs"

# Reports go to files, one per process, so that none is lost in the output of a test that runs a program and
# reads what it prints, and none changes the status such a test checks; they are shown at the end, and any of
# them fails the run.
rm -rf "$reports"
mkdir -p "$reports"

echo "== C++ tests under $title"
status=0
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" || status=1
for report in "$reports"/*; do
  [[ -e $report ]] || continue
  echo "== sanitizer report $report"
  cat "$report"
  status=1
done
exit $status
