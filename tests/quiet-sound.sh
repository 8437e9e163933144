#!/usr/bin/env bash
# A sound device that cannot be opened costs the player nothing, and says
# nothing either: the game plays on in silence, as it does wherever no device
# opens, without the sound library's own lines on the terminal.
# Usage: quiet-sound.sh GAME
set -u
game="$1"
ldconfig -p 2>/dev/null | grep -q 'libasound\.so\.2 ' || { echo "quiet-sound: no libasound here, skipped"; exit 77; }
err="$(mktemp)"
home="$(mktemp -d)"
trap 'rm -f "$err"; rm -rf "$home"' EXIT
# A device name nothing answers to: the open fails whether or not the machine has a sound card.
HOME="$home" XDG_CONFIG_HOME="$home/.config" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa \
  AUDIODEV=morvane_no_such_device timeout --preserve-status -s TERM -k 5 2 "$game" 2>"$err"
rc=$?
if [ $rc -ne 0 ] || [ -s "$err" ]; then
  echo "quiet-sound: exit $rc, and on the error stream:"; cat "$err"; exit 1
fi
echo "quiet-sound: the game started and stopped with nothing on its error stream"
