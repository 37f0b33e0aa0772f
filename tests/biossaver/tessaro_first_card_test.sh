#!/usr/bin/env bash
# Tessaro started alone reads the first card. Its ROM has no part number and
# its chip is not in the table: the message gives the chip's ID line, the
# dialog proposes VGABIOS.rom, and the saved file is the first card's ROM.
set -euo pipefail
. "$SUITE_SOURCE/tests/biossaver/tessaro_e2e_lib.sh"
tessaro_begin "gpus = 2
gpu0.bios.partnumber =
gpu0.bios.size = 262144
gpu0.bios.eeprom = AB,CDEF
gpu1.bios.partnumber = 2080-N20A
gpu1.bios.size = 262144
gpu1.bios.eeprom = EF,4014"
expected_rom 0 "$WORK/card0.rom"

launch pid "$TESSARO"
accept_warning
message=$(results_text)
echo "$message"
[ "$message" = "Static|EEPROM ID : AB,CDEF 

** Save VGA BIOS to file ? **" ] || fail "unexpected message"
press Tessaro Return                        # Yes
save_as "VGABIOS.rom" "$WORK/saved/first.rom"
wait_texts Tessaro "Saved VGA BIOS to" 20 >/dev/null || fail "no confirmation"
press Tessaro Return
wait_exit "$pid" 20 || fail "Tessaro did not end"
cmp "$WORK/saved/first.rom" "$WORK/card0.rom" || fail "saved image differs from card 0's ROM"
check_no_leftovers
echo PASS
