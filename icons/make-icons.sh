#!/usr/bin/env bash
# Draws the application mark (a white "Q" on a green rounded square) and writes the bundle icons and the
# 32x32 window icon from it. Needs ImageMagick's `convert`.
set -euo pipefail
cd "$(dirname "$0")"

master=$(mktemp --suffix=.png)
trap 'rm -f "$master"' EXIT

# Drawn at 1024x1024, then scaled down for every size.
convert -size 1024x1024 xc:none \
  -fill '#15803d' -draw 'roundrectangle 48,48 975,975 210,210' \
  -fill none -stroke white -strokewidth 112 -draw 'circle 512,496 512,256' \
  -stroke white -strokewidth 112 -draw 'stroke-linecap round line 700,692 810,810' \
  "$master"

png() {  # png <size> <file>
  convert "$master" -filter Lanczos -resize "$1x$1" -strip -define png:exclude-chunks=date,time \
    -define png:color-type=6 -depth 8 "$2"
}

png 32 32x32.png
for size in 30 44 71 89 107 142 150 284 310; do
  png "$size" "Square${size}x${size}Logo.png"
done
png 50 StoreLogo.png
convert "$master" -filter Lanczos -define icon:auto-resize=256,64,48,32,24,16 -strip -depth 8 icon.ico
