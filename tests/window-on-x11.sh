#!/usr/bin/env bash
# The real window on an X server: its class is the application id that the
# desktop entry names (StartupWMClass), the scale-1 window opens at the
# game's own corner, and a larger one is centred on a large screen; on a
# small screen the window shows whole. The bare command opens the game's own
# window; the desktop entry's command one that fits the screen, unless the
# player has chosen a scale.
# Usage: window-on-x11.sh GAME DESKTOP_FILE
set -u
game="$1"
desktop="$2"
# shellcheck source=tests/on-x.sh
. "$(dirname "$0")/on-x.sh" window-on-x11 xdotool xprop
unset SDL_VIDEO_X11_WMCLASS SDL_VIDEO_WAYLAND_WMCLASS
app=
trap 'kill $app 2>/dev/null; on_x_end' EXIT
xvfb_start 3840x2160x24 || exit 1
status=0

# The window of a game started with these options: "X Y WIDTH HEIGHT CLASS".
window() {
  "$game" "$@" &
  app=$!
  local wid
  wid=$(xvfb_window "$app" 5)
  [ -n "$wid" ] || { echo "no window"; kill "$app"; return; }
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo "$X $Y $WIDTH $HEIGHT $(xprop -id "$wid" WM_CLASS | sed 's/^WM_CLASS(STRING) = //')"
  kill "$app"
  wait "$app" 2>/dev/null
  app=
}

id="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
[ -n "$id" ] || { echo "window-on-x11: $desktop names no StartupWMClass"; status=1; }
expect() {
  local what="$1" want="$2"
  shift 2
  local got
  got="$(window "$@")"
  if [ "$got" != "$want" ]; then
    echo "window-on-x11: $what: got '$got', want '$want'"
    status=1
  fi
}
# The entry's command line after its program's name, split as the desktop
# splits a line with no quotes.
read -ra entry <<<"$(sed -n 's/^Exec=[^ ]*//p' "$desktop")"
design="192 106 500 420 \"$id\", \"$id\""
fits="920 240 2000 1680 \"$id\", \"$id\""
forget() { rm -f "$cfg/morvane/settings.ini"; }
expect "scale 1" "$design" --scale 1
expect "auto, centred" "$fits" --scale auto
forget
expect "the bare command, nothing chosen" "$design"
forget
expect "the desktop entry, nothing chosen" "$fits" "${entry[@]}"
expect "the desktop entry again" "$fits" "${entry[@]}"
expect "the bare command after the entry" "$design"
forget
expect "scale 1 chosen" "$design" --scale 1
expect "the desktop entry after scale 1 was chosen" "$design" "${entry[@]}"

# On a screen too small for the designed corner the window shows whole, at
# whatever scale was asked for.
xvfb_start 640x480x24 || exit 1
for scale in 1 fit auto; do
  expect "scale $scale on 640x480" "70 30 500 420 \"$id\", \"$id\"" --scale "$scale"
done

# Started with stdin, stdout and stderr closed, the game still opens its
# window and ends on a stop signal (scale 16 does not fit: the game says so
# first, and that message must not go into the display's connection).
"$game" --scale 16 0<&- 1>&- 2>&- &
app=$!
if [ -z "$(xvfb_window "$app" 5)" ]; then
  echo "window-on-x11: with the standard streams closed: no window"
  status=1
fi
kill -TERM "$app" 2>/dev/null
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "window-on-x11: with the standard streams closed: still running 5 s after a stop signal"
  kill -KILL "$app"
  status=1
fi
wait "$app" 2>/dev/null
app=
[ "$status" -ne 0 ] || echo "window-on-x11: ok"
exit "$status"
