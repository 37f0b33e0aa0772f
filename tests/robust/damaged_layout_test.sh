#!/usr/bin/env bash
# The panel with absurd numbers in its layout file, then with layout and text
# files of random bytes: it opens, shows every page, raises no box, and
# leaves the user's settings as the shipped skin does. Screenshots in
# screens/robust/.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
. "$SUITE_SOURCE/tests/robust/damaged_skin.sh"

reference_run

if wanted absurd_numbers; then
  fresh_skin
  cfg=$ui/Mirvale.cfg
  # The window's size and font keys out of every range (its page stays where
  # the shipped skin puts it, to be seen); the history graphs and curve
  # editors as large as a number goes; everything else far away; colours and
  # text formats beyond their words.
  awk 'BEGIN { ORS = "\r\n" }
    { sub(/\r$/, "") }
    /^\[/ { section = $0; print; next }
    /^Margin=/ { print "Margin=-7"; next }
    /^Shrink=/ { print "Shrink=99999999999"; next }
    /^Offset=/ { print "Offset=2147483647"; next }
    /^[A-Za-z0-9]*CR=/ { sub(/=.*/, "=FFFFFFFFFFFF, -1"); print; next }
    /^[A-Za-z0-9]*FT=/ { sub(/=.*/, "=99999999999"); print; next }
    section ~ /^\[(Status|Fancontrol)\]$/ && /=[-0-9]+, *[-0-9]+, *[-0-9]+, *[-0-9]+/ {
      sub(/=.*/, "=0, 0, 2147483647, 2147483647"); print; next }
    section != "[DIALOG]" && (at = index($0, "=")) > 0 {
      value = substr($0, at + 1); gsub(/[0-9]+/, "999999999", value)
      print substr($0, 1, at) value; next }
    { print }' "$cfg" >"$cfg.new"
  mv "$cfg.new" "$cfg"
  grep -q '^Offset=2147483647' "$cfg" || fail "the layout file was not rewritten"
  damaged_run absurd_numbers
fi

if wanted random_layout; then
  fresh_skin
  head -c 65536 <(openssl enc -aes-128-ctr -nosalt -pass pass:damaged-skin </dev/zero 2>/dev/null) >"$ui/Mirvale.cfg"
  head -c 32768 <(openssl enc -aes-128-ctr -nosalt -pass pass:damaged-text </dev/zero 2>/dev/null) >"$ui/Mirvale.loc"
  [ "$(stat -c %s "$ui/Mirvale.cfg")" = 65536 ] || fail "no random layout file"
  damaged_run random_layout
fi
