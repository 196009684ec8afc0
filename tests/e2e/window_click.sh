#!/usr/bin/env bash
# Opens the player in a real window on a virtual X display, clicks its demo button with the X
# mouse, and checks that the click reached the button and that a screenshot was written.
# Usage: window_click.sh PONDRO_BINARY WORK_DIR
set -euo pipefail
player="$1"
work="$2"
log="$work/window.log"
shot="$work/window.png"

if [ "${3:-}" != "--inside-display" ]; then
  mkdir -p "$work"
  rm -f "$log" "$shot"
  xvfb-run --auto-servernum --server-args="-screen 0 1024x1024x24" "$0" "$player" "$work" --inside-display
  grep -q "demo: the button was tapped 1 times" "$log" || { echo "the click did not reach the button"; cat "$log"; exit 1; }
  [ -s "$shot" ] || { echo "no screenshot was written"; exit 1; }
  echo "the click reached the button"
  exit 0
fi

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
"$player" --frames 3600 --size 720x1560 --log "$log" --screenshot "$shot" &
pid=$!
window="$(xdotool search --sync --onlyvisible --name '^Pondro$' | head -n 1)"
sleep 1
# The window opens at half the picture's size; the button sits 460 below the centre of the
# 720 × 1560 picture, so at (180, 620) in the window.
xdotool mousemove --window "$window" 180 620 click 1
# Give a busy machine time to deliver the click, then ask the player to stop as a user would.
for _ in $(seq 100); do
  grep -q "demo: the button was tapped" "$log" 2>/dev/null && break
  sleep 0.2
done
kill -TERM "$pid"
wait "$pid"
