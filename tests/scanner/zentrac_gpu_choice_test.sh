#!/usr/bin/env bash
# The GPU comes from "/G<n>": "/g2" scans the second card of two and leaves
# the first alone. Without any GPU the program ends at once without a window,
# and the panel is still told before and after.
set -euo pipefail
. "$SUITE_SOURCE/tests/scanner/zentrac_e2e_lib.sh"
zentrac_begin

vgpu scenario multi >/dev/null
vgpu set scan.ms 1500 >/dev/null
launch scanner "$ZENTRAC" /g2
wait_texts Zentrac 'The setting applied' 30 >/dev/null || fail "no result window"
[ "$(vgpu get gpu1.scan.completed)" = 1 ] || fail "the second card was not scanned"
[ "$(vgpu get gpu0.scan.completed)" = 0 ] || fail "the first card was scanned"
press Zentrac Return
wait_exit "$scanner" 5 || fail "closing the result did not end zentrac"

vgpu scenario nogpu >/dev/null
start_standin
launch scanner "$ZENTRAC"
wait_exit "$scanner" 10 || fail "zentrac did not end at once without a GPU"
check_panel_told
echo PASS
