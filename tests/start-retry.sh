#!/usr/bin/env bash
# Start-up waits a moment for a display server that is not answering yet, and
# names what failed when there is none. Usage: start-retry.sh GAME
set -u
game="$1"
command -v Xvfb >/dev/null || { echo "start-retry: no Xvfb here, skipped"; exit 77; }
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
n=$((200 + $$ % 500))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
err="$(mktemp)"
# The real game saves its settings: give it a home of its own, never the user's.
home="$(mktemp -d)"
export HOME="$home" XDG_CONFIG_HOME="$home/.config"
trap 'rm -f "$err"; rm -rf "$home"; [ -z "${xvfb:-}" ] || kill "$xvfb" 2>/dev/null' EXIT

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
Xvfb ":$n" -nolisten tcp -screen 0 800x600x24 >/dev/null 2>&1 &
xvfb=$!
wait $game_pid
rc=$?
# Ended by the interrupt (0, or 124 from timeout), not by giving up; a game
# that ignores the interrupt is killed 5 s later and fails here with what it said.
if { [ $rc -ne 0 ] && [ $rc -ne 124 ]; } || grep -q "No display" "$err"; then
  echo "start-retry: with a late server: exit $rc"; cat "$err"; exit 1
fi
echo "start-retry: ok"
