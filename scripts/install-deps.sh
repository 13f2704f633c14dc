#!/usr/bin/env bash
# Installs what is missing, and only that. `run`: the Debian packages that building and running the app need;
# `test`: those and the test tools. Where the PATH holds no Node.js that the page's tools run on, it installs
# Debian's nodejs and npm and, with them, Node.js 24 and its npm from the npm registry into .node/ (git ignores
# it); run.sh and test.sh put .node/node_modules/.bin (node, npm, npx) first on their PATH.
# Usage: bash scripts/install-deps.sh run|test
set -euo pipefail
cd "$(dirname "$0")/.."
export PATH="$PWD/.node/node_modules/.bin:$PATH"

packages=(
  build-essential cmake ninja-build pkg-config
  libwebkit2gtk-4.1-dev libgtk-3-dev
  libbrotli-dev libcurl4-openssl-dev libssl-dev
  libfmt-dev rapidjson-dev
  imagemagick fonts-noto-color-emoji
)
case ${1:-} in
  run) ;;
  test)
    packages+=(
      googletest libgtest-dev libgmock-dev libbenchmark-dev
      clang libclang-rt-14-dev clang-format-14
      xvfb webkit2gtk-driver
      chromium xdg-utils openssl
      git python3  # the layout check's file list; the benchmark table's test
    ) ;;
  *) echo "usage: bash scripts/install-deps.sh run|test" >&2; exit 2 ;;
esac

# The page's lockfile asks for Node.js ^20.19, ^22.13 or 24 and newer (Vite 8, Vitest 4, jsdom 29).
node_supported() {
  node -e 'const [major, minor] = process.versions.node.split(".").map(Number);
    process.exit((major === 20 && minor >= 19) || (major === 22 && minor >= 13) || major >= 24 ? 0 : 1)' 2>/dev/null
}
need_node=false
if ! node_supported; then
  need_node=true
  command -v npm >/dev/null || packages+=(nodejs npm)
elif [[ -e .node/node_modules/.bin/node && ! -e .node/node_modules/.bin/npm ]]; then
  need_node=true  # an earlier run brought Node.js 24 without its npm
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if $need_node; then
  # With the npm that Node.js 24 ships (11): Debian's npm 9 warns "DEP0169" at every step on Node.js 24.
  echo "Installing Node.js 24 and npm 11 into .node/ (found: $(node --version 2>/dev/null || echo none))"
  npm install --prefix .node --no-audit --no-fund --loglevel=error node@24 npm@11 >/dev/null
  hash -r
  if ! node_supported; then
    echo "Node.js 20.19, 22.13, 24 or newer is needed to build the page (found: $(node --version 2>/dev/null || echo none))." >&2
    exit 1
  fi
fi
