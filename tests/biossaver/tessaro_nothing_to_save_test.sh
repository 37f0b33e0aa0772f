#!/usr/bin/env bash
# Runs that produce no image: a payload that cannot be decoded (no tool
# runs), a card index the machine does not have (the tool fails), and a tool
# that runs past the time limit (it is ended). Each gives the question
# alone; Yes offers VGABIOS.rom and copies nothing; no file is left.
set -euo pipefail
. "$SUITE_SOURCE/tests/biossaver/tessaro_e2e_lib.sh"
tessaro_begin "gpus = 2
gpu0.bios.partnumber = 1660-S10B
gpu0.bios.size = 262144
gpu0.bios.eeprom = C2,2534
gpu1.bios.partnumber = 2080-N20A
gpu1.bios.size = 262144
gpu1.bios.eeprom = EF,4014"

run_without_image()
{
  local name=$1; shift
  local pid message
  launch pid "$@"
  accept_warning
  message=$(results_text)
  [ "$message" = "Static|
** Save VGA BIOS to file ? **" ] || fail "$name: message is not the question alone: $message"
  screenshot "$SHOTS/$name.png"
  press Tessaro Return                      # Yes
  save_as "VGABIOS.rom" "$WORK/saved/$name.rom"
  # No confirmation follows: the program ends.
  wait_exit "$pid" 20 || fail "$name: Tessaro did not end"
  [ ! -e "$WORK/saved/$name.rom" ] || fail "$name: something was copied"
  check_no_leftovers
}

# The stand-in itself: no card 4, so an error in the log, no image, exit code 1.
status=0
"$WINE64" "$SUITE_OUT/sim/nvflash.exe" --index=4 --save "$(winpath "$WORK/direct.rom")" \
  --log "$(winpath "$WORK/direct.log")" >/dev/null 2>&1 </dev/null || status=$?
[ "$status" -ne 0 ] || fail "stand-in succeeded for a missing card"
grep -q "ERROR" "$WORK/direct.log" || fail "stand-in log holds no error"
[ ! -e "$WORK/direct.rom" ] || fail "stand-in wrote an image for a missing card"

run_without_image broken_payload "$TESSARO_TEST_BIN/tessaro_broken_payload.exe" /G2
run_without_image no_such_card "$TESSARO" /G5
NVFLASH_STANDIN_DELAY_MS=60000 run_without_image time_limit "$TESSARO_TEST_BIN/tessaro_short_limit.exe"
echo PASS
