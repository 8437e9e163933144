#!/usr/bin/env bash
# Fullscreen on an X server with no window manager: nobody answers the
# window's request, so it must cover the screen itself, and get its place
# back when fullscreen is switched off. Seen as "X Y WIDTH HEIGHT".
# Usage: fullscreen-bare-x.sh GAME
set -u
game="$1"
# shellcheck source=tests/on-x.sh
. "$(dirname "$0")/on-x.sh" fullscreen-bare-x xdotool
app=
trap 'kill $app 2>/dev/null; on_x_end' EXIT
xvfb_start 1024x768x24 || exit 1
status=0

place() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo "$X $Y $WIDTH $HEIGHT"
}
expect() {
  local what="$1" want="$2" got=
  # The window settles within a moment; give it up to two seconds.
  for _ in $(seq 20); do
    got="$(place)"
    [ "$got" = "$want" ] && break
    sleep 0.1
  done
  if [ "$got" != "$want" ]; then
    echo "fullscreen-bare-x: $what: got '$got', want '$want'"
    status=1
  fi
}
# F11 through the server's own keyboard: the pointer over the window gives it the keys.
f11() { xdotool mousemove 500 400 key F11; }

"$game" --fullscreen --scale 1 &
app=$!
wid=$(xvfb_window "$app" 5)
[ -n "$wid" ] || { echo "fullscreen-bare-x: no window"; exit 1; }
expect "started fullscreen" "0 0 1024 768"
f11
expect "switched to a window" "192 106 500 420"
f11
expect "switched to fullscreen" "0 0 1024 768"
kill "$app"
wait "$app" 2>/dev/null
app=
[ "$status" -ne 0 ] || echo "fullscreen-bare-x: ok"
exit "$status"
