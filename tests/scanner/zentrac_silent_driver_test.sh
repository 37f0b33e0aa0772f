#!/usr/bin/env bash
# A driver that never sends its final callback after a stop: the window keeps
# its "terminate" caption while zentrac waits, then gives up and ends.
set -euo pipefail
. "$SUITE_SOURCE/tests/scanner/zentrac_e2e_lib.sh"
zentrac_begin
vgpu set scan.ms 60000 >/dev/null
vgpu set scan.final_callback 0 >/dev/null

launch scanner "$ZENTRAC"
wait_texts "$SCANNING" '^Button|STOP$' 30 >/dev/null || fail "no scan window"
sleep 1
press "$SCANNING" space
stopped_at=$SECONDS
wait_texts "$STOPPING" '^Button|STOP$' 5 >/dev/null || fail "no 'terminate' caption"
sleep 5
visible "$STOPPING" || fail "zentrac gave up on the driver within 5 s"
wait_exit "$scanner" 20 || fail "zentrac still waits for the driver 25 s after STOP"
echo "ended $((SECONDS - stopped_at)) s after STOP"
visible Zentrac && fail "a result window is open"
echo PASS
