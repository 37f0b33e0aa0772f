#!/usr/bin/env bash
# A second copy ends at once, without a window, while the first scans; the
# first goes on and is closed like a user would (the close asks for a stop).
set -euo pipefail
. "$SUITE_SOURCE/tests/scanner/zentrac_e2e_lib.sh"
zentrac_begin
vgpu set scan.ms 60000 >/dev/null

launch first "$ZENTRAC"
wait_texts "$SCANNING" '^Button|STOP$' 30 >/dev/null || fail "no scan window"
launch second "$ZENTRAC" /G2
wait_exit "$second" 10 || fail "the second copy did not end at once"
[ "$(xdotool search --onlyvisible --name '^Zentrac' | wc -l)" -le 2 ] || fail "the second copy showed a window"
kill -0 "$first" 2>/dev/null || fail "the first copy ended too"
[ "$(vgpu get gpu0.scan.running)" = 1 ] || fail "the first copy's scan is not running"
vgpu mark >/dev/null

# Closing the window while scanning stops the scan and keeps it open until then.
press "$SCANNING" alt+F4
wait_window "$STOPPING" 10 >/dev/null || fail "closing did not ask for a stop"
wait_exit "$first" 10 || fail "zentrac did not end after the close"
vgpu log calls | grep -q 'Scan stopped' || fail "the close did not stop the driver's scan"
echo PASS
