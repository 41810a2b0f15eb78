#!/bin/bash
# Renders every symbol under assets/art to docs/art/symbols/<folder>/<name>.png
# and one contact sheet per folder (docs/art/sheet_<folder>.png) on a mid-blue backdrop.
set -e
here=$(cd "$(dirname "$0")" && pwd)
art="$here/../../assets/art"
out="$here/symbols"
mkdir -p "$out"
for dir in "$art"/*/; do
  f=$(basename "$dir")
  mkdir -p "$out/$f"
  for s in "$dir"*.svg; do
    [ -e "$s" ] || continue
    rsvg-convert "$s" -o "$out/$f/$(basename "${s%.svg}").png"
  done
  if command -v montage >/dev/null; then
    montage -label '%t' -pointsize 14 -fill white "$out/$f"/*.png \
      -background '#5A6FB8' -geometry '+12+12' -tile 4x "$here/sheet_$f.png" 2>/dev/null || true
  fi
done
