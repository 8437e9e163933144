# shellcheck shell=bash
# Fresh Debian roots made by debootstrap, for building and trying the game on
# a Debian that has never seen this machine's packages. Sourced, as root, in a
# mount namespace of the caller's own (unshare --mount), so that no mount made
# here outlives the script.
#   root_new SUITE DIR [SETUP [FILE...]]
#                               a new root in DIR (made, must not exist); with
#                               SETUP (a shell command run in it as root, the
#                               FILEs beside it in /root/setup/), the root as
#                               it is after SETUP, kept as a tarball too
#   root_run DIR COMMAND...     COMMAND in the root, a login's plain environment
#   root_drop DIR               unmounts and removes it
# Kept in the cache (root_cache, as scripts/build-deps chooses it):
#   base-SUITE-minbase-DATE.tar        the debootstrapped root of the day
#   root-SUITE-NAME-DATE.tar           the same after SETUP, NAME a hash of
#                                      SETUP and its FILEs
# A new day makes new ones, so that they follow the archive; older ones go.

root_mirror=${MORVANE_MIRROR:-http://deb.debian.org/debian}
root_cache=${MORVANE_CACHE:-/var/cache/morvane}
mkdir -p "$root_cache" 2>/dev/null && [ -w "$root_cache" ] || root_cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvane
mkdir -p "$root_cache"

# The archive a new machine of SUITE is set up with: the release, its updates
# and its security suite.
root_sources() {
  local suite=$1 dir=$2
  rm -f "$dir/etc/apt/sources.list"
  mkdir -p "$dir/etc/apt/sources.list.d"
  cat >"$dir/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $root_mirror
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: ${root_mirror%/debian}/debian-security
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
}

root_mount() {
  local dir=$1
  mount -t proc proc "$dir/proc"
  mount --rbind /sys "$dir/sys"
  mount --rbind /dev "$dir/dev"
}

root_drop() {
  local dir=$1 m
  [ -d "$dir" ] || return 0
  # Innermost first; the root is removed only once nothing is mounted under it.
  awk -v r="$dir/" 'index($5, r) == 1 { print $5 }' /proc/self/mountinfo | sort -r |
    while read -r m; do umount -l "$m"; done
  if awk -v r="$dir/" 'index($5, r) == 1 { found = 1 } END { exit !found }' /proc/self/mountinfo; then
    echo "root: something is still mounted under $dir; left in place" >&2
    return 1
  fi
  rm -rf --one-file-system "$dir"
}

root_run() {
  local dir=$1
  shift
  chroot "$dir" /usr/bin/env -i HOME=/root LOGNAME=root USER=root SHELL=/bin/bash TERM=dumb \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" </dev/null
}

# Writes DIR's tree to TARBALL, aside and renamed, so that a killed run leaves
# no half tarball.
root_keep() {
  local dir=$1 tarball=$2
  tar -C "$dir" --one-file-system -cf "$tarball.tmp.$$" . && mv "$tarball.tmp.$$" "$tarball"
}

# The debootstrapped root of the day for SUITE, made when missing; prints its tarball.
root_base() {
  local suite=$1 day base tmp
  day=$(date -u +%Y%m%d)
  base="$root_cache/base-$suite-minbase-$day.tar"
  if [ ! -f "$base" ]; then
    tmp=$(mktemp -d /var/tmp/morvane-base.XXXXXX)
    echo "root: debootstrap $suite (kept in $base)" >&2
    if ! debootstrap --variant=minbase "$suite" "$tmp" "$root_mirror" >"$tmp.log" 2>&1; then
      tail -n 30 "$tmp.log" >&2
      rm -rf "$tmp" "$tmp.log"
      return 1
    fi
    rm -f "$tmp.log"
    chroot "$tmp" apt-get clean
    root_keep "$tmp" "$base"
    rm -rf --one-file-system "$tmp"
    find "$root_cache" -maxdepth 1 -name "base-$suite-minbase-*.tar" ! -path "$base" -delete
  fi
  find "$root_cache" -maxdepth 1 -name "*.tar.tmp.*" -mmin +120 -delete
  echo "$base"
}

root_new() {
  local suite=$1 dir=$2 setup=${3:-} base day name kept
  shift 3 2>/dev/null || shift $#
  base=$(root_base "$suite") || return 1
  mkdir "$dir"
  if [ -z "$setup" ]; then
    tar -C "$dir" -xf "$base"
    root_sources "$suite" "$dir"
    root_mount "$dir"
    return 0
  fi
  day=$(date -u +%Y%m%d)
  name=$( (printf '%s\n' "$setup"; [ $# -eq 0 ] || cat "$@") | sha256sum | cut -c1-12)
  kept="$root_cache/root-$suite-$name-$day.tar"
  if [ -f "$kept" ]; then
    tar -C "$dir" -xf "$kept"
    root_sources "$suite" "$dir"
    root_mount "$dir"
    return 0
  fi
  echo "root: setting up a $suite root (kept in $kept)" >&2
  tar -C "$dir" -xf "$base"
  root_sources "$suite" "$dir"
  root_mount "$dir"
  mkdir -p "$dir/root/setup"
  [ $# -eq 0 ] || cp "$@" "$dir/root/setup/"
  root_run "$dir" bash -c "cd /root/setup && $setup" >"$dir.setup.log" 2>&1 ||
    { tail -n 40 "$dir.setup.log" >&2; rm -f "$dir.setup.log"; return 1; }
  rm -rf "$dir.setup.log" "$dir/root/setup"
  root_run "$dir" apt-get clean
  root_keep "$dir" "$kept"
  find "$root_cache" -maxdepth 1 -name "root-$suite-$name-*.tar" ! -path "$kept" -delete
  # Those of other set-ups (an older package list) go after a day.
  find "$root_cache" -maxdepth 1 -name "root-$suite-*.tar" -mtime +1 -delete
}
