#!/usr/bin/env bash
# The Windows game under Wine in a private Xvfb, beside the native game of
# NATIVE_BUILD: the menu shows the native game's frames; a click on EASY shows
# the first stage's field as the headless backend draws it for that click
# (bar at y 360 under the pointer, ball on the bar); closing the window ends
# the game with exit status 0; and the choice --mute made is kept in the
# settings file in AppData, also when AppData's path lies outside the ANSI
# code page; and the window's 32-pixel icon under Wine is the native
# window's, MAINICON. Skipped (77) without Xvfb or the native build's tools.
# Usage: wine-smoke.sh EXE NATIVE_BUILD WINE_RUN PREFIX
set -u
exe=$1 native=$2 winerun=$3 prefix=$4
xdrive=$native/morvane_xdrive game=$native/morvane reference=$native/tests/morvane_web_reference
command -v Xvfb >/dev/null || { echo "wine-smoke: no Xvfb here, skipped"; exit 77; }
for t in "$xdrive" "$game" "$reference"; do
  [ -x "$t" ] || { echo "wine-smoke: no $t (a native build with its tests and libxtst-dev), skipped"; exit 77; }
done
# shellcheck source=scripts/lib/xvfb.sh
. "$(dirname "$0")/../scripts/lib/xvfb.sh"
work=$(mktemp -d)
pids=()
# shellcheck disable=SC2317  # run by the trap below
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  xvfb_stop_all
  rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() {
  echo "wine-smoke: FAIL: $*"
  status=1
}
wine() { "$winerun" "$prefix" "$@"; }

xvfb_start 1024x768x24 || exit 1
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

# Waits for the window (Wine may take long to start on a busy machine).
shown() {
  for _ in $(seq 12); do "$xdrive" wait 2>/dev/null && return 0; done
  return 1
}
# The menu's distinct pictures over three seconds (two rounds of the buttons'
# fading), once the first frames have passed.
menu() { sleep 0.5 && "$xdrive" frames 3 | sort; }
# The 32 x 32 picture of the Morvane window's icon as the window manager
# reads it (_NET_WM_ICON), one ARGB word a line, every clear pixel 0.
icon32() {
  command -v xdotool >/dev/null && command -v xprop >/dev/null || return 0
  local wid
  wid=$(xdotool search --name '^Morvane$' | head -n1)
  [ -n "$wid" ] || return 0
  xprop -notype -id "$wid" -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON | sed 's/^[^=]*=//' | tr ',' '\n' |
    awk '{v[NR] = $1 + 0} END {
      for (i = 1; i + 1 <= NR; i += 2 + v[i] * v[i + 1])
        if (v[i] == 32 && v[i + 1] == 32) {
          for (j = i + 2; j < i + 2 + 1024; j++) print (v[j] < 16777216 ? 0 : v[j])
          exit
        }
    }'
}

# The native game, from a settings folder of its own: at scale 1 in a window.
XDG_CONFIG_HOME=$work/native "$game" &
gpid=$!
pids+=("$gpid")
shown || fail "the native game's window did not show"
menu >"$work/native.menu"
icon32 >"$work/native.icon"
kill "$gpid"
wait "$gpid" 2>/dev/null

# Where this prefix keeps a player's settings.
appdata=$(wine cmd /c echo %APPDATA% | tr -d '\r')
settings="$(wine winepath -u "$appdata" | tr -d '\r')/Morvane/settings.ini"
rm -f "$settings"

# A choice made, so that there is something to keep.
wine "$exe" --mute &
wpid=$!
pids+=("$wpid")
if ! shown; then
  fail "the Windows game's window did not show"
  exit 1
fi
menu >"$work/wine.menu"
# The window shows the window icon, MAINICON, at 32 pixels, as the native
# game's window does (the system shrinks it for the title bar).
if [ -s "$work/native.icon" ]; then
  icon32 >"$work/wine.icon"
  if cmp -s "$work/native.icon" "$work/wine.icon"; then
    echo "wine-smoke: the window's 32-pixel icon is the native window's, MAINICON"
  else
    fail "the window's 32-pixel icon is not MAINICON ($(grep -c . "$work/wine.icon") pixels read," \
      "$(paste -d' ' "$work/native.icon" "$work/wine.icon" | awk '$1 != $2' | wc -l) differ)"
  fi
fi
if [ "$(wc -l <"$work/native.menu")" -lt 3 ]; then
  fail "the native menu showed $(wc -l <"$work/native.menu") pictures, not its fading buttons"
elif ! cmp -s "$work/native.menu" "$work/wine.menu"; then
  fail "the menu's pictures differ: native $(paste -sd' ' "$work/native.menu"), Windows $(paste -sd' ' "$work/wine.menu")"
else
  echo "wine-smoke: the menu shows the native game's $(wc -l <"$work/wine.menu") pictures"
fi

"$xdrive" click 250 120
sleep 2
"$xdrive" frames 1 >"$work/wine.field"
"$reference" 250 120 30 >"$work/reference"
if [ ! -s "$work/wine.field" ]; then
  fail "no steady picture after the click on EASY"
elif grep -vxFf "$work/reference" "$work/wine.field" >/dev/null; then
  fail "after the click on EASY the field is not one the headless backend draws ($(paste -sd' ' "$work/wine.field"))"
else
  echo "wine-smoke: a click on EASY shows the first stage with the bar at y 360 ($(wc -l <"$work/wine.field") pictures, all the headless backend's)"
fi

"$xdrive" close
wait "$wpid"
code=$?
[ "$code" -eq 0 ] || fail "closing the window ended the game with exit status $code"
# A file the game makes has Windows' line ends.
grep -qx $'mute = true\r' "$settings" 2>/dev/null || fail "no settings file with mute = true (CRLF) at $settings"
[ "$status" -ne 0 ] || echo "wine-smoke: closing exits 0; settings in $appdata\\Morvane"
# The prefix as it was: other runs (make bench) start from no choices.
rm -f "$settings"

# A user folder outside the ANSI code page: the settings go there all the same.
odd='C:\users\Public\Zoë Пётр 日本'
oddunix="$(wine winepath -u "$odd" | tr -d '\r')"
rm -rf "$oddunix"
# (Wine's cmd takes set's value up to the && as it is, spaces and all.)
wine cmd /c "set APPDATA=$odd&& start /wait $(wine winepath -w "$exe" | tr -d '\r') --mute" &
wpid=$!
pids+=("$wpid")
if shown; then
  "$xdrive" close
  wait "$wpid"
  code=$?
  [ "$code" -eq 0 ] || fail "with AppData at $odd, closing ended the game with exit status $code"
  if grep -qx $'mute = true\r' "$oddunix/Morvane/settings.ini" 2>/dev/null; then
    echo "wine-smoke: settings in $odd\\Morvane"
  else
    fail "with AppData at $odd, no settings file at $oddunix/Morvane/settings.ini"
  fi
else
  fail "with AppData at $odd, the window did not show"
fi
rm -rf "$oddunix"
exit "$status"
