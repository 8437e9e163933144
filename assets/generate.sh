#!/usr/bin/env bash
# Regenerates every picture, strip, sound and icon of the game from the
# sources in src/. A deliberate, manual step: the build only embeds the
# committed outputs and needs none of these tools.
# Tools (Debian): python3-pil python3-numpy libjpeg-turbo-progs fonts-urw-base35
#                 fonts-dejavu-core fonts-freefont-ttf ffmpeg
set -euo pipefail
cd "$(dirname "$0")"
PY=/usr/bin/python3
$PY src/strips.py
$PY src/sounds.py
$PY src/pictures.py
$PY src/icons.py
$PY src/font.py
$PY src/preview.py
echo "assets regenerated"
