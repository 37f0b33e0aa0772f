#!/usr/bin/env bash
# A second copy brings the first one's dialog forward and ends at once.
# Enter and Escape on the dialog neither start the upgrade nor close it.
set -euo pipefail
. "$SUITE_SOURCE/tests/updater/halvex_e2e_lib.sh"
halvex_begin "gpus = 1
gpu0.zones.present = 1
gpu0.led.kind = current
gpu0.led.model = 240"

launch first "$HALVEX"
pass_tools_check 60 >/dev/null || fail "no dialog"
launch second "$HALVEX" /G2
wait_exit "$second" 20 || fail "the second copy did not end"
[ "$(xdotool search --onlyvisible --name "^$DIALOG\$" | wc -l)" = 1 ] || fail "more than one dialog"
active=$(xdotool getactivewindow getwindowname 2>/dev/null || true)
[ "$active" = "$DIALOG" ] || fail "the first copy is not in front (active: '$active')"
kill -0 "$first" || fail "the first copy ended"

answer "$DIALOG" Return
answer "$DIALOG" Escape
sleep 1
visible Information && fail "Enter started the upgrade"
kill -0 "$first" || fail "Escape closed the dialog"
visible "$DIALOG" || fail "the dialog went away"
probe close "$DIALOG"
wait_exit "$first" 20 || fail "Halvex did not end"
echo PASS
