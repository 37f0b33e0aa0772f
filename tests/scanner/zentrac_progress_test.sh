#!/usr/bin/env bash
# A driver that reports 100 % seconds before its result: the bar stays at 99
# and the scan window stays open until the final callback brings the result.
set -euo pipefail
. "$SUITE_SOURCE/tests/scanner/zentrac_e2e_lib.sh"
zentrac_begin
vgpu set scan.ms 1000 >/dev/null
vgpu set scan.final_delay_ms 10000 >/dev/null

launch scanner "$ZENTRAC"
wait_texts "$SCANNING" '^Button|STOP$' 30 >/dev/null || fail "no scan window"
# While the driver says 100 % and has not sent its result (completed is set
# just before the final callback), the bar shows 99 and nothing else opens.
samples=0
while [ "$(vgpu get gpu0.scan.completed)" = 0 ]; do
  sleep 1.2
  [ "$(vgpu get gpu0.scan.progress)" = 100 ] || continue
  # The bar follows the driver on the window's one-second timer.
  deadline=$((SECONDS + 3))
  shown=$(progress)
  while [ "$shown" != 99 ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; shown=$(progress); done
  result=no
  visible Zentrac && result=yes
  [ "$(vgpu get gpu0.scan.completed)" = 0 ] || break   # the result may be on its way
  echo "driver at 100 %, bar at $shown, result window: $result"
  [ "$shown" = 99 ] || fail "the bar shows '$shown' while the driver's result is pending"
  [ "$result" = no ] || fail "result shown before the driver's final callback"
  samples=$((samples + 1))
done
[ "$samples" -ge 1 ] || fail "no look while the driver's result was pending"
wait_texts Zentrac 'The setting applied' 20 >/dev/null || fail "no result window after the final callback"
texts Zentrac | grep -q 'Memory Clock +600 MHz' || fail "result text: $(texts Zentrac)"
press Zentrac Return
wait_exit "$scanner" 5 || fail "closing the result did not end zentrac"
echo PASS
