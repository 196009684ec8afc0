#!/usr/bin/env bash
# The offscreen renderer draws the same pixels whether or not an X display is there: a headless
# screenshot taken on a virtual X display equals one taken with no display at all.
# Usage: same_pixels.sh PONDRO_BINARY WORK_DIR
set -euo pipefail
player="$1"
work="$2"
mkdir -p "$work"

shoot() {  # shoot FILE — the demo after 30 frames, headless
  "$player" --headless --frames 30 --seed 7 --data-dir "$work/data" --screenshot "$1" 2>/dev/null
}

if [ "${3:-}" = "--inside-display" ]; then
  SDL_VIDEODRIVER=x11 shoot "$work/with-x.png"
  exit 0
fi
rm -f "$work/with-x.png" "$work/without-x.png"
xvfb-run --auto-servernum "$0" "$player" "$work" --inside-display
(unset DISPLAY; SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy shoot "$work/without-x.png")
cmp "$work/with-x.png" "$work/without-x.png"
echo "the same pixels with and without X"
