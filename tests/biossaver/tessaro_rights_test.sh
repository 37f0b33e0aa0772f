#!/usr/bin/env bash
# Without administrator rights the system refuses to start nvflash (a twin
# meets that refusal, as Wine grants every right): the results box says that
# the rights were refused and how to start Tessaro with them, before the
# question; nothing is saved and no file is left.
set -euo pipefail
. "$SUITE_SOURCE/tests/biossaver/tessaro_e2e_lib.sh"
tessaro_begin "gpus = 1
gpu0.bios.partnumber = 1660-S10B
gpu0.bios.size = 262144
gpu0.bios.eeprom = C2,2534"

launch pid "$TESSARO_TEST_BIN/tessaro_rights_refused.exe"
accept_warning
message=$(results_text)
printf '%s\n' "$message" | grep -q 'Windows refused Tessaro the administrator rights' ||
  fail "the box does not tell the refused rights: $message"
printf '%s\n' "$message" | grep -q 'Run as administrator' || fail "the box does not say how: $message"
printf '%s\n' "$message" | grep -q 'BIOS No.' && fail "a part number without a run: $message"
printf '%s\n' "$message" | tail -n 1 | grep -qxF '** Save VGA BIOS to file ? **' ||
  fail "the question is not last: $message"
screenshot "$SHOTS/rights_refused.png"
press Tessaro n                           # No
wait_exit "$pid" 20 || fail "Tessaro did not end"
check_no_leftovers
echo PASS
