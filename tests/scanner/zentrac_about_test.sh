#!/usr/bin/env bash
# The About box from the scan window's system menu shows the version of the
# program's version resource; the scan goes on behind it.
set -euo pipefail
. "$SUITE_SOURCE/tests/scanner/zentrac_e2e_lib.sh"
zentrac_begin
vgpu set scan.ms 60000 >/dev/null

launch scanner "$ZENTRAC"
wait_texts "$SCANNING" '^Button|STOP$' 30 >/dev/null || fail "no scan window"
"$WINE64" "$ZENTRAC_POST_MESSAGE" "$SCANNING" 0x112 0x10 0 </dev/null || fail "cannot reach the scan window"
about=$(wait_texts 'About zentrac' '^Button|OK$' 10) || fail "no About box"
printf '%s\n' "$about" | grep -qxF 'Static|zentrac, Version 2.3' || fail "About box: $about"
screenshot "$SHOTS/about.png"
press 'About zentrac' Return
for i in $(seq 50); do visible 'About zentrac' || break; sleep 0.1; done
visible 'About zentrac' && fail "OK did not close the About box"
[ "$(vgpu get gpu0.scan.running)" = 1 ] || fail "the scan stopped behind the About box"
press "$SCANNING" space
wait_exit "$scanner" 15 || fail "zentrac did not end after STOP"
echo PASS
