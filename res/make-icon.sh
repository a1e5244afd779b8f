#!/usr/bin/env bash
# Draws the program's icon (an accent tile with a white link glyph: three
# nodes on a line) at the sizes Windows asks for at every display scale (16
# to 32 for small icons, 32 to 64 for large ones, 256 for Explorer), into one
# .ico file.
set -euo pipefail
out="${1:?usage: make-icon.sh OUT.ico}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
convert -size 256x256 xc:none \
    -fill "rgb(38,133,227)" -draw "roundrectangle 8,8 247,247 44,44" \
    -stroke white -strokewidth 14 -draw "line 64,168 192,88" \
    -stroke none -fill white -draw "circle 64,168 64,138" -draw "circle 192,88 192,58" \
    -draw "circle 128,128 128,106" \
    -strip "PNG32:$tmp/icon.png"
convert "$tmp/icon.png" -define icon:auto-resize=256,128,96,64,48,40,32,24,20,16 "$out"
