#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the game within half a second wherever it
# is: in the menu, inside a busy handler, inside a pause, and during a start
# that never gets its window; the settings file is left as it was. A window
# manager that never maps the window makes the game give up with a message.
# Usage: stop-signals.sh GAME PROBE NOMAP_WM
# MORVANE_STOP_LIMIT_MS widens the half second for a sanitizer build.
set -u
limit=${MORVANE_STOP_LIMIT_MS:-500}
game="$1" probe="$2" nomap="$3"
command -v Xvfb >/dev/null || { echo "stop-signals: no Xvfb here, skipped"; exit 77; }
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
work="$(mktemp -d)"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME/morvane"
settings="$XDG_CONFIG_HOME/morvane/settings.ini"
printf '# mine\n[screen]\nscale = 1\nfullscreen = false\n\n[sound]\nmute = true\n' >"$settings"
cp "$settings" "$work/settings.before"
# shellcheck source=scripts/lib/xvfb.sh
. "$(dirname "$0")/../scripts/lib/xvfb.sh"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  xvfb_stop_all
  rm -rf "$work"
}
trap cleanup EXIT

start_x() {  # starts a private Xvfb; sets display
  xvfb_start 800x600x24 || exit 1
  display=$DISPLAY
}

now_ms() { date +%s%3N; }

# Waits for WORD in FILE (up to 10 s); false if it never comes.
wait_for() {
  for _ in $(seq 1000); do grep -qx "$2" "$1" 2>/dev/null && return 0; sleep 0.01; done
  return 1
}

# Sends SIG once MARK is printed (or at once with no mark, after SETTLE s), then
# expects an exit within LIMIT ms with status WANT. Returns 2 when the game
# ended rightly but late: on a loaded machine one run can lose its core for a
# moment, so a late run is tried again (twice at most) and only a case late
# every time fails. A wrong status or a changed file fails at once.
failures=0
attempt() {  # name sig mark settle limit want cmd...
  local name=$1 sig=$2 mark=$3 settle=$4 limit=$5 want=$6
  shift 6
  local out="$work/out" err="$work/err"
  : >"$out"
  DISPLAY="$display" "$@" >"$out" 2>"$err" &
  local pid=$!
  if [ -n "$mark" ] && ! wait_for "$out" "$mark"; then
    echo "FAIL $name: never printed $mark"; cat "$err"; kill -9 $pid; return 1
  fi
  sleep "$settle"
  local t0; t0=$(now_ms)
  kill -s "$sig" $pid
  local waited=0
  while kill -0 $pid 2>/dev/null && [ $waited -lt 3000 ]; do sleep 0.01; waited=$(($(now_ms) - t0)); done
  if kill -0 $pid 2>/dev/null; then
    echo "FAIL $name: still running 3 s after SIG$sig"; kill -9 $pid; wait $pid 2>/dev/null
    return 1
  fi
  wait $pid
  local rc=$? took=$(($(now_ms) - t0))
  if [ $rc -ne "$want" ]; then
    echo "FAIL $name: SIG$sig gave exit $rc after $took ms (want exit $want)"; cat "$err"
    return 1
  fi
  if ! cmp -s "$settings" "$work/settings.before"; then
    echo "FAIL $name: the settings file changed"; return 1
  fi
  if [ $took -gt "$limit" ]; then
    echo "late $name: SIG$sig, exit $rc after $took ms (want within $limit ms)"; return 2
  fi
  echo "ok   $name: SIG$sig, exit $rc after $took ms"
}
check() {  # as attempt
  local rc
  for _ in 1 2 3; do
    attempt "$@"
    rc=$?
    [ $rc -eq 2 ] || break
  done
  if [ $rc -ne 0 ]; then
    [ $rc -eq 1 ] || echo "FAIL $1: late in three runs"
    failures=$((failures + 1))
  fi
}

start_x
for sig in TERM INT HUP; do
  check "menu (the game)" $sig "" 1.5 "$limit" 0 "$game"
  check "menu" $sig ready 0 "$limit" 0 "$probe" menu
  check "busy handler" $sig inside 0 "$limit" 0 "$probe" busy
  check "pause" $sig inside 0.1 "$limit" 0 "$probe" pause
done

# A window manager that never maps the window.
DISPLAY="$display" "$nomap" >"$work/wm" &
pids+=($!)
wait_for "$work/wm" ready || { echo "FAIL: the window manager did not start"; exit 1; }
for sig in TERM INT; do
  check "start with no window" $sig "" 1 "$limit" 0 "$game"
done
t0=$(now_ms)
DISPLAY="$display" timeout 20 "$game" 2>"$work/err"
rc=$? took=$(($(now_ms) - t0))
if [ $rc -ne 1 ] || ! grep -q "window was not shown" "$work/err" || [ $took -gt 9000 ]; then
  echo "FAIL no window: exit $rc after $took ms"; cat "$work/err"; failures=$((failures + 1))
else
  echo "ok   no window: gave up with exit 1 after $took ms: $(cat "$work/err")"
fi

[ $failures -eq 0 ] || { echo "stop-signals: $failures failed"; exit 1; }
echo "stop-signals: ok"
