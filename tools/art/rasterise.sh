#!/usr/bin/env bash
# Rasterises one SVG into a PNG of the given size.
#   rasterise.sh <source.svg> <output.png> <width> <height>
# Art is drawn in paths alone: text in an SVG would take its glyphs from whatever fonts the build machine has.
set -euo pipefail
source=$1 output=$2 width=$3 height=$4

if grep -Hn -E '<(text|tspan|textPath)[ >]' "$source" >&2; then
  echo "$source: error: art may not hold text; draw it as paths" >&2
  exit 1
fi
mkdir -p "$(dirname "$output")"
rsvg-convert --format=png --width="$width" --height="$height" --keep-aspect-ratio --output="$output.tmp" "$source"
mv "$output.tmp" "$output"
