#!/usr/bin/env bash
# The automatic pause on a real X server: in flight, a second client takes
# the focus; the game says it is paused and the field stands still, the ball
# in its place, until a click on the game goes on. With --no-autopause the
# game plays on behind the other window.
# Usage: pause-on-x11.sh GAME
set -u
game="$1"
# shellcheck source=tests/on-x.sh
. "$(dirname "$0")/on-x.sh" pause-on-x11 xdotool xprop import
apps=()
trap 'kill "${apps[@]}" 2>/dev/null; on_x_end' EXIT
xvfb_start 1280x1024x24 || exit 1
status=0

fail() {
  echo "pause-on-x11: $*"
  status=1
}

# Starts a program with these words; `wid` is its window once it shows.
start() {
  "$@" >/dev/null 2>&1 &
  apps+=($!)
  wid="$(xvfb_window "$!" 5)"
}

# The window's pixels, as a checksum.
shot() { import -window "$1" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
title() { xprop -id "$1" WM_NAME 2>/dev/null; }

# The other client: a second game, in a folder of its own, away from the first.
XDG_CONFIG_HOME="$cfg/other" start "$game" --no-autopause
other="$wid"
[ -n "$other" ] || { echo "pause-on-x11: the second window did not show"; exit 1; }
xdotool windowmove "$other" 700 500

# Plays a game in flight and gives the focus away; `got` says "paused" or
# "playing", and what went wrong after.
away() {
  start "$game" "$@"
  got=
  [ -n "$wid" ] || { got="no window"; return; }
  xdotool windowmove "$wid" 0 0 windowfocus --sync "$wid"
  sleep 0.3
  # EASY, then a launch: the field's (250, 120), then the bar's place.
  xdotool mousemove --window "$wid" 250 120 click 1
  sleep 1.2
  xdotool mousemove --window "$wid" 200 300 click 1
  sleep 0.8
  xdotool windowfocus --sync "$other"
  sleep 0.5
  local a b
  a="$(shot "$wid")"
  sleep 1.5
  b="$(shot "$wid")"
  if [ "$a" = "$b" ] && title "$wid" | grep -q paused; then
    got+="paused"
    # Focus coming back is not enough; a click on the game goes on.
    xdotool windowfocus --sync "$wid"
    sleep 0.5
    [ "$(shot "$wid")" = "$b" ] || got+=" moved when the focus came back"
    title "$wid" | grep -q paused || got+=" went on when the focus came back"
    xdotool mousemove --window "$wid" 200 300 click 1
    sleep 0.5
    title "$wid" | grep -q paused && got+=" still paused after a click"
    [ "$(shot "$wid")" != "$b" ] || got+=" still standing after a click"
  elif [ "$a" != "$b" ] && ! title "$wid" | grep -q paused; then
    got+="playing"
  else
    got+=" half paused: $(title "$wid")"
  fi
}

# Runs away(), then ends its game.
try() {
  away "$@"
  kill "${apps[-1]}" 2>/dev/null
  wait "${apps[-1]}" 2>/dev/null
  unset 'apps[-1]'
}
try
[ "$got" = paused ] || fail "autopause: got '$got', want 'paused'"
try --no-autopause
[ "$got" = playing ] || fail "--no-autopause: got '$got', want 'playing'"
[ "$status" -ne 0 ] || echo "pause-on-x11: ok"
exit "$status"
