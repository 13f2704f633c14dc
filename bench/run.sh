#!/usr/bin/env bash
# Builds what the benchmarks need (Release, in build-bench/) and prints one table of figures and ratios:
# start-up and memory of the app against a bare WebKitGTK window showing the same page, bridge round trips,
# and the sign-in benchmark. Not part of CI. Usage: bash bench/run.sh [runs of each window program, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
jobs=$(nproc)
((jobs > 4)) && jobs=4  # the machine is shared with other builds

if [[ -f web/package.json && ! -d web/node_modules ]]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# A new build-bench/ leaves the tests out; an existing one keeps its own choice.
tests=()
[[ -f build-bench/CMakeCache.txt ]] || tests=(-DQUORVANE_TESTS=OFF)
echo "building (Release, build-bench/)..." >&2
if ! { cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON -DQUORVANE_AUTOMATION=ON \
  "${tests[@]}" &&
  cmake --build build-bench -j "$jobs" --target quorvane bare_window bench_signin_get_profile; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  exit 1
fi

# The bare window shows the page build that the app embeds.
dist=$(sed -n 's/^QUORVANE_DIST_DIR:[A-Z]*=//p' build-bench/CMakeCache.txt)
if [[ -z $dist ]]; then
  dist=dist
  [[ -f web/package.json ]] || dist=framework/assets/placeholder
fi
[[ -f $dist/index.html ]] || { echo "no page build in $dist" >&2; exit 1; }

out=build-bench/bench-results
mkdir -p "$out"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "start-up, memory and bridge: $runs runs of each program..." >&2
xvfb-run -a python3 bench/startup.py build-bench/src/quorvane build-bench/bench/bare_window "$dist" "$runs" \
  --json "$out/window.json" >/dev/null
echo "sign-in..." >&2
build-bench/nimbrel-networking-account/bench_signin_get_profile --json "$out/signin.json" >/dev/null
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
python3 bench/table.py "$out/window.json" "$out/signin.json" "$load_before" "$load_after"
