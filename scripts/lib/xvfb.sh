# shellcheck shell=bash
# A private X server for scripts and tests, sourced:
#   . scripts/lib/xvfb.sh
#   xvfb_start [SCREEN [NUMBER]]   starts Xvfb (SCREEN: WIDTHxHEIGHTxDEPTH,
#                                  1024x768x24 unless given) and exports DISPLAY
#                                  once it answers; XVFB_PID is its process
#   xvfb_reserve                   sets XVFB_RESERVED to a display number far
#                                  from those the servers pick, for NUMBER
#   xvfb_window PID [SECONDS]      prints the id of PID's window once it shows
#   xvfb_stop [PID]                stops one server (the last one started)
#   xvfb_stop_all                  stops every server started here: call it
#                                  from the caller's EXIT trap
# The server picks a free display number itself (-displayfd) and writes it
# once it accepts connections, so there is nothing to guess and nothing to
# poll. NUMBER asks for that display instead, for a test that must name it
# before the server starts (xvfb_reserve).

XVFB_PIDS=()
XVFB_RESERVED=

xvfb_start() {
  local screen=${1:-1024x768x24} number=${2:-} dir n=""
  command -v Xvfb >/dev/null || { echo "xvfb: no Xvfb here" >&2; return 1; }
  dir=$(mktemp -d)
  mkfifo "$dir/display"
  # shellcheck disable=SC2086  # no NUMBER: no word at all
  Xvfb ${number:+":$number"} -displayfd 3 -nolisten tcp -screen 0 "$screen" 3>"$dir/display" >/dev/null 2>&1 &
  XVFB_PID=$!
  XVFB_PIDS+=("$XVFB_PID")
  # Ten seconds for a server that is slow to start on a loaded machine; one
  # that fails closes the pipe and the read ends at once.
  read -r -t 10 n <"$dir/display" || true
  rm -rf "$dir"
  if [ -z "$n" ]; then
    echo "xvfb: Xvfb did not start" >&2
    xvfb_stop "$XVFB_PID"
    return 1
  fi
  export DISPLAY=":$n"
}

# A display number for a test that must name it before its server starts.
# Servers started with -displayfd take the lowest free numbers, from 0 up, and
# a server's lock file does not keep them off a number, so the one number
# chosen here lies far above them, where no socket or lock is.
xvfb_reserve() {
  local n=$((1000 + $$ % 1000))
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  XVFB_RESERVED=$n
}

xvfb_window() {
  local pid=$1 seconds=${2:-10}
  # Nothing printed when no window shows in time: the caller says what failed.
  timeout "$seconds" xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | tail -n1 || true
}

xvfb_stop() {
  local pid=${1:-${XVFB_PID:-}} p rest=()
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  for p in "${XVFB_PIDS[@]}"; do [ "$p" = "$pid" ] || rest+=("$p"); done
  XVFB_PIDS=("${rest[@]}")
  return 0
}

xvfb_stop_all() {
  local p
  for p in "${XVFB_PIDS[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${XVFB_PIDS[@]}"; do wait "$p" 2>/dev/null; done
  XVFB_PIDS=()
  return 0
}
