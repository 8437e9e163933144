#!/usr/bin/env bash
# The options and keys that `morvane --help` prints are the ones the manual
# page and the README name, and neither names an option the game lacks; and
# so for the options of TEXT, a plain text for players (the Windows zip's
# README.txt), when given.
# Usage: options-agree.sh GAME SOURCE_DIR [TEXT]
set -euo pipefail
game="$1"
src="$2"
text="${3:-}"
man="$src/packaging/morvane.6.in"
readme="$src/README.md"
status=0

differs() {
  echo "options-agree: $*"
  status=1
}

# Every long option in the text on stdin, one a line.
longOptions() { grep -oE -- '--[a-z][a-z0-9-]*' | sort -u || true; }

# The lines from the heading matching $1 up to the next heading matching $2.
section() { awk -v start="$1" -v stop="$2" '$0 ~ start {on = 1; next} on && $0 ~ stop {on = 0} on'; }

# Whether the text on stdin names the key $1 as a word of its own (also with
# a capital first letter, as at the start of a sentence).
namesKey() {
  local key="$1" pattern
  pattern="$(printf '%s\n%s\n' "$key" "${key^}" | sed 's/[][\.*^$+?(){}|/]/\\&/g' | paste -sd '|')"
  grep -qE "(^|[^[:alnum:]+])($pattern)(\$|[^[:alnum:]+])"
}

# GAME may be a command with its words, e.g. the emulator before the program.
help="$($game --help | tr -d '\r')"
helpOptions="$(longOptions <<<"$help")"
# The first column of the controls: "  F11, Alt+Enter  switch ..." gives F11 and Alt+Enter.
helpKeys="$(section '^Controls:' '^$' <<<"$help" |
  sed -nE 's/^  ([^ ]+( [^ ]+)*)  +[^ ].*/\1/p' | sed 's/, /\n/g')"
[ -n "$helpOptions" ] || differs "--help lists no option"
[ -n "$helpKeys" ] || differs "--help lists no control"

manText="$(sed 's/\\-/-/g' "$man")"
manControls="$(section '^[.]SH CONTROLS' '^[.]SH' <<<"$manText")"
readmeOptions="$(section '^## Screen and sound' '^## ' <"$readme")"
readmeControls="$(section '^## Controls' '^## ' <"$readme")"
[ -n "$manControls" ] || differs "the manual page has no CONTROLS section"
[ -n "$readmeOptions" ] || differs "the README has no Screen and sound section"
[ -n "$readmeControls" ] || differs "the README has no Controls section"

for option in $helpOptions; do
  grep -qF -e "$option" <<<"$manText" || differs "$option is in --help but not in the manual page"
  grep -qF -e "$option" <<<"$readmeOptions" || differs "$option is in --help but not in the README's Screen and sound"
done

while IFS= read -r key; do
  [ -n "$key" ] || continue
  namesKey "$key" <<<"$manControls" || differs "key $key is in --help but not in the manual page's CONTROLS"
  namesKey "$key" <<<"$readmeControls" || differs "key $key is in --help but not in the README's Controls"
done <<<"$helpKeys"

# Options the documents name: the whole manual page, and in the README its
# Screen and sound section and every line that runs morvane with one.
manOptions="$(longOptions <<<"$manText")"
readmeNamed="$({ printf '%s\n' "$readmeOptions"; grep -oE 'morvane --.*' "$readme" || true; } | longOptions)"
for option in $manOptions; do
  grep -qxF -e "$option" <<<"$helpOptions" || differs "the manual page names $option, which --help lacks"
done
for option in $readmeNamed; do
  grep -qxF -e "$option" <<<"$helpOptions" || differs "the README names $option, which --help lacks"
done

if [ -n "$text" ]; then
  textOptions="$(longOptions <"$text")"
  for option in $helpOptions; do
    grep -qxF -e "$option" <<<"$textOptions" || differs "$option is in --help but not in $(basename "$text")"
  done
  for option in $textOptions; do
    grep -qxF -e "$option" <<<"$helpOptions" || differs "$(basename "$text") names $option, which --help lacks"
  done
fi

[ "$status" -ne 0 ] || echo "options-agree: $(wc -w <<<"$helpOptions") options and $(wc -l <<<"$helpKeys") keys agree"
exit "$status"
