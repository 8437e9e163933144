# What the tests of the game on a real X server start with, sourced as
#   . "$(dirname "$0")/on-x.sh" NAME TOOL...
# The test is skipped (exit 77) where Xvfb or a tool it names is missing;
# the game is sent to X with no sound device; the private X servers of
# scripts/lib/xvfb.sh are at hand; and the test has a settings folder of its
# own in $cfg, which on_x_end removes with the servers.
# shellcheck shell=bash
on_x_name=$1
shift
for tool in Xvfb "$@"; do
  command -v "$tool" >/dev/null || { echo "$on_x_name: no $tool here, skipped"; exit 77; }
done
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
# shellcheck source=scripts/lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/xvfb.sh"
cfg="$(mktemp -d)"
export XDG_CONFIG_HOME="$cfg"
on_x_end() {
  xvfb_stop_all
  rm -rf "$cfg"
}
