#!/usr/bin/env bash
# STOP during the scan: the caption says the scan is being ended, the driver
# stops, and the program ends without showing the result; the panel is
# still told before and after.
set -euo pipefail
. "$SUITE_SOURCE/tests/scanner/zentrac_e2e_lib.sh"
zentrac_begin
vgpu set scan.ms 60000 >/dev/null
start_standin

launch scanner "$ZENTRAC"
wait_texts "$SCANNING" '^Button|STOP$' 30 >/dev/null || fail "no scan window"
sleep 2
vgpu mark >/dev/null
press "$SCANNING" space                      # STOP has the focus
wait_window "$STOPPING" 10 >/dev/null || fail "no 'terminate' caption"
wait_exit "$scanner" 10 || fail "zentrac did not end after STOP"
vgpu log calls | grep -q 'Scan stopped' || fail "the driver's scan was not stopped: $(vgpu log calls)"
[ "$(vgpu get gpu0.scan.completed)" = 0 ] || fail "the scan completed"
visible Zentrac && fail "a result window is open"
check_panel_told
echo PASS
