#!/usr/bin/env bash
# Opens the player's demo scene in a real window on a virtual X display, clicks its button with the X
# mouse, and checks that the click reached the button, that a screenshot of the window's size
# was written and that the player printed nothing on standard error.
# Usage: window_click.sh PONDRO_BINARY WORK_DIR
set -euo pipefail
player="$1"
work="$2"
log="$work/window.log"
shot="$work/window.png"
errors="$work/stderr"

# The width and height a PNG file states in its header, as WxH.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

if [ "${3:-}" != "--inside-display" ]; then
  mkdir -p "$work"
  rm -f "$log" "$shot" "$errors"
  xvfb-run --auto-servernum --server-args="-screen 0 1024x1024x24" "$0" "$player" "$work" --inside-display
  grep -q "demo: tap 1 on the button" "$log" || { echo "the click did not reach the button"; cat "$log"; exit 1; }
  size="$(png_size "$shot")"
  [ "$size" = 360x780 ] || { echo "the screenshot is $size, not the window's 360x780"; exit 1; }
  [ ! -s "$errors" ] || { echo "the player printed on standard error:"; cat "$errors"; exit 1; }
  echo "the click reached the button"
  exit 0
fi

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
"$player" --frames 3600 --scene Demo --size 360x780 --log "$log" --screenshot "$shot" 2>"$errors" &
pid=$!
window="$(xdotool search --sync --onlyvisible --name '^Pondro$' | head -n 1)"
sleep 1
# The UI lays out for 720 × 1280 and scales to the window's width, by a half here: the button
# sits 460 below the centre, so at (180, 620) in the 360 × 780 window.
xdotool mousemove --window "$window" 180 620 click 1
# Give a busy machine time to deliver the click, then ask the player to stop as a user would.
for _ in $(seq 100); do
  grep -q "demo: tap 1 on the button" "$log" 2>/dev/null && break
  sleep 0.2
done
kill -TERM "$pid"
wait "$pid"
