#!/usr/bin/env bash
# The committed sounds are equally loud: each one's integrated loudness (EBU
# R128, ffmpeg's ebur128 meter) within 2 LU of the level the generator aims
# at, measured as the generator measures it, with a second of silence after
# the sound (the bar's knock is shorter than the meter's 400 ms window).
# Usage: sounds-loudness.sh SOURCE_DIR
set -u
src="$1"
command -v ffmpeg >/dev/null || { echo "sounds-loudness: no ffmpeg here, skipped"; exit 77; }
target="$(sed -n 's/^TARGET_LUFS = //p' "$src/assets/src/sounds.py")"
[ -n "$target" ] || { echo "sounds-loudness: the generator names no TARGET_LUFS"; exit 1; }
status=0
for wave in Wave_bar Wave_hit Wave_clear Wave_over Wave_fin; do
  # The summary's "I:" is the last one; the frame log's come before it.
  level="$(ffmpeg -hide_banner -nostats -i "$src/assets/$wave.wav" -af apad=pad_dur=1,ebur128 -f null - 2>&1 |
    sed -n 's/^ *I: *\(-\{0,1\}[0-9.]*\) LUFS$/\1/p' | tail -n1)"
  if [ -z "$level" ]; then
    echo "sounds-loudness: $wave.wav could not be measured"
    status=1
  elif awk -v l="$level" -v t="$target" 'BEGIN { d = l - t; exit !(d > 2 || d < -2) }'; then
    echo "sounds-loudness: $wave.wav is $level LUFS, more than 2 LU from $target"
    status=1
  else
    echo "sounds-loudness: $wave.wav $level LUFS"
  fi
done
[ "$status" -ne 0 ] || echo "sounds-loudness: ok, within 2 LU of $target LUFS"
exit "$status"
