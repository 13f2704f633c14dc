#!/usr/bin/env bash
# Installs what building and running the app need (where missing), builds the shipped program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -f web/package.json ]] || { echo "run.sh: web/package.json is missing: the page cannot be built" >&2; exit 1; }
bash scripts/install-deps.sh run
PATH="$PWD/.node/node_modules/.bin:$PATH"  # the Node.js install-deps.sh brings where the PATH has none
(cd web && npm ci --no-audit --no-fund --loglevel=error)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF
cmake --build build
exec ./build/src/quorvane
