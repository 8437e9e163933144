#!/usr/bin/env bash
# A real X server uncovers part of the menu: only that part is repainted, so
# the rest of EASY stays on the screen, and the uncovered part shows the menu
# again (read back from the server by the helper).
# Usage: uncover-on-x11.sh GAME HELPER
set -u
game="$1"
helper="$2"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "uncover-on-x11: no $tool here, skipped"; exit 77; }
done
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
# shellcheck source=scripts/lib/xvfb.sh
. "$(dirname "$0")/../scripts/lib/xvfb.sh"
cfg="$(mktemp -d)"
export XDG_CONFIG_HOME="$cfg"
app=
trap 'kill $app 2>/dev/null; xvfb_stop_all; rm -rf "$cfg"' EXIT
xvfb_start 1024x768x24 || exit 1
"$game" --scale 1 &
app=$!
wid=$(xvfb_window "$app" 5)
[ -n "$wid" ] || { echo "uncover-on-x11: no window"; exit 1; }
"$helper" "$wid" "$app"
status=$?
kill "$app"
wait "$app" 2>/dev/null
app=
exit "$status"
