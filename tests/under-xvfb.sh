#!/usr/bin/env bash
# Runs a command against a private Xvfb instead of SDL's dummy video, for the
# tests whose input takes a different road on a real X server.
# Usage: under-xvfb.sh COMMAND [ARGS...]   (skipped where Xvfb is missing)
set -u
command -v Xvfb >/dev/null || { echo "under-xvfb: no Xvfb here, skipped"; exit 77; }
n=$((200 + $$ % 500))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -nolisten tcp -screen 0 1366x768x24 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
# The tests' own start chooses the dummy driver where none is named.
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11
DISPLAY=":$n" SDL_AUDIODRIVER=dummy "$@"
