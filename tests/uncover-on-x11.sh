#!/usr/bin/env bash
# A real X server uncovers part of the menu: only that part is repainted, so
# the rest of EASY stays on the screen, and the uncovered part shows the menu
# again (read back from the server by the helper), as does the frame round a
# scaled field. Once in a window at scale 1, once fullscreen at scale 2.
# Usage: uncover-on-x11.sh GAME HELPER
set -u
game="$1"
helper="$2"
# shellcheck source=tests/on-x.sh
. "$(dirname "$0")/on-x.sh" uncover-on-x11 xdotool
app=
trap 'kill $app 2>/dev/null; on_x_end' EXIT
status=0

# run SCREEN HELPER-PLACE GAME-OPTIONS...
run() {
  local screen="$1" place="$2" wid
  shift 2
  xvfb_start "$screen" || exit 1
  "$game" "$@" &
  app=$!
  wid=$(xvfb_window "$app" 5)
  [ -n "$wid" ] || { echo "uncover-on-x11: no window ($*)"; exit 1; }
  echo "uncover-on-x11: $*"
  # shellcheck disable=SC2086  # the place is three words or none
  "$helper" "$wid" "$app" $place || status=1
  kill "$app"
  wait "$app" 2>/dev/null
  app=
  xvfb_stop
}

run 1024x768x24 "" --scale 1 --no-fullscreen
# 1280x1024 takes the 1000x840 field at (140, 92) with its frame round it.
run 1280x1024x24 "2 140 92" --fullscreen --scale 2
exit "$status"
