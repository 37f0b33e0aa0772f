#!/usr/bin/env bash
# A driver that reports 100 % seconds before its result: the bar stays at 99
# and the scan window stays open until the final callback brings the result.
set -euo pipefail
. "$SUITE_SOURCE/tests/scanner/zentrac_e2e_lib.sh"
zentrac_begin
vgpu set scan.ms 1000 >/dev/null
vgpu set scan.final_delay_ms 6000 >/dev/null

launch scanner "$ZENTRAC"
wait_texts "$SCANNING" '^Button|STOP$' 30 >/dev/null || fail "no scan window"
for i in 1 2 3; do
  sleep 1.2
  [ "$(vgpu get gpu0.scan.progress)" = 100 ] || continue
  shown=$(progress)
  echo "driver at 100 %, bar at $shown"
  [ "$shown" = 99 ] || fail "the bar shows '$shown' while the driver's result is pending"
  visible "$SCANNING" || fail "the scan window closed before the result"
  visible Zentrac && fail "result shown before the driver's final callback"
done
[ "$(vgpu get gpu0.scan.progress)" = 100 ] || fail "the driver never reached 100 %"
wait_texts Zentrac 'The setting applied' 20 >/dev/null || fail "no result window after the final callback"
texts Zentrac | grep -q 'Memory Clock +600 MHz' || fail "result text: $(texts Zentrac)"
press Zentrac Return
wait_exit "$scanner" 5 || fail "closing the result did not end zentrac"
echo PASS
