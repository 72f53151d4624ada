#!/usr/bin/env bash
# Renders kelvorin.svg to the PNG sizes the hicolor theme looks in. The PNGs are committed,
# so a build needs no SVG renderer; run this after changing the SVG (needs librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" kelvorin.svg --output "kelvorin-$size.png"
done
