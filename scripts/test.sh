#!/usr/bin/env bash
# Installs what is missing, builds the test build and runs every test: C++ (CTest), the page (Vitest, tsc, ESLint),
# end to end (the real app under Xvfb, driven through WebDriver) and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
# A missing suite is an error, never a skip.
[[ -f web/package.json ]] || { echo "test.sh: web/package.json is missing: the page tests cannot run" >&2; exit 1; }
[[ -f e2e/package.json ]] || { echo "test.sh: e2e/package.json is missing: the end-to-end tests cannot run" >&2; exit 1; }
bash scripts/install-deps.sh test
PATH="$PWD/.node/node_modules/.bin:$PATH"  # the Node.js install-deps.sh brings where the PATH has none
jobs=$(nproc)
((jobs > 4)) && jobs=4  # the machine is shared with other builds

(cd web && npm ci --no-audit --no-fund --loglevel=error)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_AUTOMATION=ON -DQUORVANE_TESTS=ON -DQUORVANE_WERROR=ON
cmake --build build-test -j "$jobs"

status=0
echo "== C++ layout"
bash scripts/check-format.sh || status=1
echo "== C++ tests"
ctest --test-dir build-test --output-on-failure --no-tests=error -j "$jobs" || status=1
bash scripts/sanitize.sh address || status=1
bash scripts/sanitize.sh thread || status=1
# The benchmark table's test: `python3 -m unittest discover -s bench -p '*_test.py'`, where a run of no tests
# fails (Python 3.11's unittest passes it).
PYTHONDONTWRITEBYTECODE=1 python3 - <<'EOF' || status=1
import sys, unittest
run = unittest.main(module=None, exit=False, argv=["python3 -m unittest", "discover", "-s", "bench", "-p", "*_test.py"])
if run.result.testsRun == 0:
    sys.exit("test.sh: no tests found in bench/*_test.py")
sys.exit(0 if run.result.wasSuccessful() else 1)
EOF

echo "== page tests, type check and lint"
(cd web && npx vitest run) || status=1
(cd web && npm run -s typecheck) || status=1
(cd web && npm run -s lint) || status=1

echo "== end-to-end tests"
# Every test file starts its own X server (Xvfb), WebDriver and app. The outer time-out guards CI.
(cd e2e && npm ci --no-audit --no-fund --loglevel=error &&
  QUORVANE_BIN="$PWD/../build-test/src/quorvane" timeout 1800 npm test) || status=1
echo "== fuzzing (short run of each target)"
FUZZ_SECONDS=${FUZZ_SECONDS:-60} bash scripts/fuzz.sh || status=1

exit $status
