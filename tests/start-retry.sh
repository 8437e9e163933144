#!/usr/bin/env bash
# Start-up waits a moment for a display server that is not answering yet, and
# names what failed when there is none. Usage: start-retry.sh GAME
set -u
game="$1"
command -v Xvfb >/dev/null || { echo "start-retry: no Xvfb here, skipped"; exit 77; }
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
# shellcheck source=scripts/lib/xvfb.sh
. "$(dirname "$0")/../scripts/lib/xvfb.sh"
# A display number with no server, away from those other tests' servers take.
xvfb_reserve || exit 1
n=$XVFB_RESERVED
err="$(mktemp)"
# The real game saves its settings: give it a home of its own, never the user's.
home="$(mktemp -d)"
export HOME="$home" XDG_CONFIG_HOME="$home/.config"
trap 'rm -f "$err"; rm -rf "$home"; xvfb_stop_all' EXIT

# No server at all: the game gives up within its few seconds, saying why.
DISPLAY=":$n" timeout -k 5 20 "$game" 2>"$err"
rc=$?
if [ $rc -ne 1 ] || ! grep -q "No display to open the window on (x11 .* on display :$n)" "$err"; then
  echo "start-retry: without a server: exit $rc"; cat "$err"; exit 1
fi

# The server comes up half a second after the game starts: the game plays.
DISPLAY=":$n" timeout -s INT -k 5 4 "$game" 2>"$err" &
game_pid=$!
sleep 0.5
xvfb_start 800x600x24 "$n" || exit 1
wait $game_pid
rc=$?
# Ended by the interrupt (0, or 124 from timeout), not by giving up; a game
# that ignores the interrupt is killed 5 s later and fails here with what it said.
if { [ $rc -ne 0 ] && [ $rc -ne 124 ]; } || grep -q "No display" "$err"; then
  echo "start-retry: with a late server: exit $rc"; cat "$err"; exit 1
fi
echo "start-retry: ok"
