#!/usr/bin/env bash
# Builds the benchmark build and prints the start-up, memory and round-trip figures. Not part of CI.
# The app is the test build (it honours QUORVANE_BENCH_PROBE); the baseline is bench/bare_window.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_AUTOMATION=ON -DQUORVANE_TESTS=OFF \
  -DQUORVANE_BENCH=ON >/dev/null
cmake --build build-bench -j 4 >/dev/null

# The same page for both programs: the built page when there is one, else the placeholder page of this build.
dist=web/dist
if [[ ! -f $dist/index.html ]]; then
  dist=$(mktemp -d)
  trap 'rm -rf "$dist"' EXIT
  python3 - "$dist" <<'PY'
import re, sys
text = open("framework/app/stand_in_context.hpp").read()
page = re.search(r'kPage = R"html\((.*?)\)html"', text, re.S)
open(sys.argv[1] + "/index.html", "w").write(page.group(1) if page else "<!doctype html><p>Quorvane</p>")
PY
fi
xvfb-run -a python3 bench/startup.py build-bench/src/quorvane build-bench/bench/bare_window "$dist" "$runs"
