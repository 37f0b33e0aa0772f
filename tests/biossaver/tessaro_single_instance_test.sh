#!/usr/bin/env bash
# A second copy ends at once while the first waits at its warning; Cancel at
# the warning ends the first without running anything or leaving files.
set -euo pipefail
. "$SUITE_SOURCE/tests/biossaver/tessaro_e2e_lib.sh"
tessaro_begin "gpus = 1
gpu0.bios.partnumber = 1660-S10B
gpu0.bios.size = 262144
gpu0.bios.eeprom = C2,2534"

launch first "$TESSARO"
wait_texts Tessaro "VGA BIOS loading procedure." 30 >/dev/null || fail "no warning"
launch second "$TESSARO" /G2
wait_exit "$second" 10 || fail "the second copy did not end at once"
[ "$(xdotool search --onlyvisible --name '^Tessaro$' | wc -l)" -le 2 ] || fail "the second copy showed a window"
kill -0 "$first" 2>/dev/null || fail "the first copy ended too"
press Tessaro Escape                        # Cancel
wait_exit "$first" 20 || fail "Cancel did not end Tessaro"
check_no_leftovers
echo PASS
