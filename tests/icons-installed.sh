#!/usr/bin/env bash
# The installed desktop entry's icon is the window's own, MAINICON: every
# size the install puts in the hicolor theme under the entry's Icon= name is
# MAINICON enlarged by a whole number, and the theme has the 32-pixel one.
# Usage: icons-installed.sh BUILD ICON_CHECK MAINICON.ico
set -u
build=$1 checker=$2 mainicon=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage" >/dev/null || { echo "icons-installed: cmake --install failed"; exit 1; }
entry=$(find "$stage/share/applications" -name '*.desktop' | head -n1)
[ -n "$entry" ] || { echo "icons-installed: no desktop entry installed"; exit 1; }
name=$(sed -n 's/^Icon=//p' "$entry")
[ -n "$name" ] || { echo "icons-installed: $entry names no Icon"; exit 1; }
mapfile -t icons < <(find "$stage/share/icons" -name "$name.*" | sort)
[ ${#icons[@]} -gt 0 ] || { echo "icons-installed: no icon named $name installed"; exit 1; }
status=0
[ -f "$stage/share/icons/hicolor/32x32/apps/$name.png" ] || { echo "icons-installed: no 32x32 icon"; status=1; }
"$checker" "$mainicon" "${icons[@]}" || status=1
[ "$status" -ne 0 ] || echo "icons-installed: the entry's ${#icons[@]} icons are MAINICON's pixels"
exit "$status"
