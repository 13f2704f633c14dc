#!/usr/bin/env bash
# Builds what the benchmarks need (Release, in build-bench/) and prints one table of figures and ratios: the app
# against a bare WebKitGTK window showing the same page in the same runs (start-up, the jobs heading painted on
# the screen, memory once the page has settled, a minute at rest, bridge round trips and bursts), the sign-in
# against a fake provider in its own process, the app's round trips while 100 sign-in calls wait on a slow
# provider, and a store's save.
# Not part of CI. Usage: bash bench/run.sh [runs: interleaved runs of each window program, and runs of the
# slow-provider benchmark; default 7]
set -euo pipefail
cd "$(dirname "$0")/.."
PATH="$PWD/.node/node_modules/.bin:$PATH"  # the Node.js scripts/install-deps.sh brings where the PATH has none
runs=${1:-7}
jobs=$(nproc)
((jobs > 4)) && jobs=4  # the machine is shared with other builds

# What only the benchmarks need on top of scripts/install-deps.sh: an X server without a screen, and the X
# client library through which the screen is read (bench/screen.py).
missing=()
command -v xvfb-run >/dev/null || missing+=(xvfb xauth)
python3 -c 'import ctypes.util, sys; sys.exit(not ctypes.util.find_library("X11"))' || missing+=(libx11-6)
if ((${#missing[@]})); then
  echo "installing ${missing[*]}..." >&2
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
fi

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
  cmake --build build-bench -j "$jobs" --target quorvane bare_window bench_signin_get_profile bench_store; } \
  >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  exit 1
fi

# The bare window shows the page build that the app embeds.
dist=$(sed -n 's/^QUORVANE_DIST_DIR:[A-Z]*=//p' build-bench/CMakeCache.txt)
dist=${dist:-dist}
[[ -f $dist/index.html ]] || { echo "no page build in $dist" >&2; exit 1; }

out=build-bench/bench-results
mkdir -p "$out"
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
echo "window programs: $runs interleaved runs of each (about 75 s a run, 60 of them at rest)..." >&2
xvfb-run -a -s "-screen 0 1024x768x24" python3 bench/window_runs.py build-bench/src/quorvane \
  build-bench/bench/bare_window "$dist" "$runs" --json "$out/window.json" >/dev/null
echo "slow provider: $runs runs (about 25 s a run)..." >&2
xvfb-run -a -s "-screen 0 1024x768x24" python3 bench/slow_provider/run.py build-bench/src/quorvane \
  build-bench/bench/bench_fake_provider "$runs" --json "$out/slow-provider.json" >/dev/null
echo "sign-in..." >&2
build-bench/bench/bench_signin_get_profile --json "$out/signin.json" >/dev/null
echo "store..." >&2
build-bench/bench/bench_store --json "$out/store.json" >/dev/null
load_end=$(cut -d' ' -f1-3 /proc/loadavg)
python3 bench/table.py "$out/window.json" "$out/signin.json" "$out/store.json" "$out/slow-provider.json" \
  "$load_start" "$load_end" |
  tee "$out/table.txt"
