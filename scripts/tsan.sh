#!/usr/bin/env bash
# Builds the C++ tests with ThreadSanitizer in build-tsan/ and runs them: any report (a data race, a lock-order
# inversion, a signal-unsafe call in a handler, ...) fails the run.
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
# -O1 and line tables only, as in the AddressSanitizer build: reports still name file and line.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_TSAN=ON -DQUORVANE_WERROR=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DQUORVANE_AUTOMATION=ON -DQUORVANE_TESTS=ON "${page[@]}" >/dev/null
cmake --build build-tsan -j "$jobs"

# Reports go to files, one per process, so that none is lost in the output of a test that runs the program and
# reads what it prints, and none changes the status such a test checks; they are shown at the end, and any of
# them fails the run. The suppressions cover only libraries built without ThreadSanitizer.
reports=$PWD/build-tsan/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="log_path=$reports/tsan:suppressions=$PWD/scripts/tsan-suppressions.txt:second_deadlock_stack=1"

echo "== C++ tests under ThreadSanitizer"
status=0
ctest --test-dir build-tsan --output-on-failure -j "$jobs" || status=1
for report in "$reports"/*; do
  [[ -e $report ]] || continue
  echo "== sanitizer report $report"
  cat "$report"
  status=1
done
exit $status
