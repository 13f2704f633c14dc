#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need, and only those missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libwebkit2gtk-4.1-dev libgtk-3-dev
  libbrotli-dev brotli
  libcurl4-openssl-dev libssl-dev openssl
  libfmt-dev rapidjson-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth webkit2gtk-driver
  chromium xdg-utils
  imagemagick fonts-noto-color-emoji
)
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
if ! command -v node >/dev/null || ! node -e 'process.exit(+process.versions.node.split(".")[0] >= 20 ? 0 : 1)'; then
  echo "Node.js 20 or newer is needed to build the page (found: $(node --version 2>/dev/null || echo none))." >&2
  exit 1
fi
