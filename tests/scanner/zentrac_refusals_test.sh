#!/usr/bin/env bash
# Scans that never run go straight to the result with gains of 0: the driver
# refuses the start, refuses the callback registration, or is asked for a
# GPU beyond its list ("/G5" on a one-GPU machine).
set -euo pipefail
. "$SUITE_SOURCE/tests/scanner/zentrac_e2e_lib.sh"
zentrac_begin
vgpu set scan.ms 3000 >/dev/null
zero='GPU Clock +0 MHz (Average), Memory Clock +0 MHz. The setting applied.'

run_refused()
{
  local what=$1 scanner; shift
  vgpu mark >/dev/null
  launch scanner "$ZENTRAC" "$@"
  wait_texts Zentrac 'The setting applied' 20 >/dev/null || fail "$what: no result window"
  texts Zentrac | grep -qxF "Static|$zero" || fail "$what: result text: $(texts Zentrac)"
  ! vgpu log calls | grep -q 'Scan started' || fail "$what: a scan started"
  press Zentrac Return
  wait_exit "$scanner" 5 || fail "$what: closing the result did not end zentrac"
  echo "$what: result with gains 0"
}

vgpu fault status BC4AEE25 -1 >/dev/null
run_refused "refused start"
vgpu fault status BC4AEE25 off >/dev/null

vgpu fault status 1CB41116 -1 >/dev/null
run_refused "refused callback registration"
vgpu fault status 1CB41116 off >/dev/null

run_refused "GPU beyond the list" /G5
echo PASS
