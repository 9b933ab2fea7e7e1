#!/usr/bin/env bash
# Makes the PNG sizes of Calvane's icon from its drawing, data/icons/calvane.svg,
# into data/icons/calvane-<size>.png (committed; rerun after changing the
# drawing). With a folder argument, writes them there instead, which the
# install test uses to check that the committed files are up to date.
# Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/data/icons}"
for size in 48 128 256; do
  rsvg-convert -w "$size" -h "$size" "$here/data/icons/calvane.svg" \
    -o "$out/calvane-$size.png"
done
