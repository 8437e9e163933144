#!/usr/bin/env bash
# Runs a command against a private Xvfb instead of SDL's dummy video, for the
# tests whose input takes a different road on a real X server.
# Usage: under-xvfb.sh COMMAND [ARGS...]   (skipped where Xvfb is missing)
set -u
command -v Xvfb >/dev/null || { echo "under-xvfb: no Xvfb here, skipped"; exit 77; }
# The tests' own start chooses the dummy driver where none is named.
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
exec "$(dirname "$0")/../scripts/with-xvfb" --screen 1366x768x24 "$@"
