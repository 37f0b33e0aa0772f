#!/usr/bin/env bash
# Tessaro ended without warning in the middle of a read (killed, as a logoff
# or a crash would end it): while the adapters are off it refuses the end of
# the Windows session; killed anyway, the adapters it switched off stay off
# and its run folder stays behind, and the next start switches the adapters
# on again and removes the folder before it asks anything. The twin keeps
# its display adapters in the registry: Wine has no NVIDIA adapter.
set -euo pipefail
. "$SUITE_SOURCE/tests/biossaver/tessaro_e2e_lib.sh"
tessaro_begin "gpus = 1
gpu0.bios.partnumber = 1660-S10B"
TWIN=$TBIN/tessaro_test_adapters.exe
ADAPTERS='HKCU\Software\Dravenor\TessaroTestAdapters'
RECORD='HKLM\Software\Dravenor\Tessaro'
A1='PCI\VEN_10DE&DEV_2684&SUBSYS_16751462&REV_A1\4&1&0&0008'
A2='PCI\VEN_10DE&DEV_2704&SUBSYS_51101458&REV_A1\4&2&0&0010'

reg() { "$WINE64" reg "$@" 2>/dev/null | tr -d '\r'; }
# state ID: 1 on, 0 off, empty when unknown.
state() { reg query "$ADAPTERS" /v "$1" | awk '$2 == "REG_DWORD" { print $3 + 0 }'; }
wait_states()
{
  local want=$1 i
  for i in $(seq 300); do
    [ "$(state "$A1")$(state "$A2")" = "$want" ] && return 0
    sleep 0.1
  done
  return 1
}
for id in "$A1" "$A2"; do reg add "$ADAPTERS" /v "$id" /t REG_DWORD /d 1 /f >/dev/null; done
[ "$(state "$A1")$(state "$A2")" = 11 ] || fail "the adapters were not set up"

# The tool waits for the go file: the read lasts as long as the test likes.
NVFLASH_STANDIN_GO_FILE=$(winpath "$WORK/go") launch pid "$TWIN"
accept_warning
wait_texts Tessaro "Waiting\.\.\." 10 >/dev/null || fail "no waiting window"
wait_states 00 || fail "the adapters were not switched off: $(state "$A1")$(state "$A2")"
folder=$(temp_leftovers | grep '~tsr' | head -n 1)
[ -n "$folder" ] && [ -d "$folder" ] || fail "no run folder"
reg query "$RECORD" | grep -qF "$(basename "$folder")" || fail "the run folder is not recorded"
reg query "$RECORD" /v AdaptersOff | grep -qF 'DEV_2704' || fail "the adapters are not recorded"

# Windows asks before the session ends: no, while the adapters are off.
answer=$("$WINE64" "$TBIN/query_end.exe" 2>&1 | tr -d '\r')
[ "$answer" = 0 ] || fail "the session end was not refused while the adapters are off: '$answer'"
echo "session end while reading: refused"

# Killed all the same (a forced logoff, the task manager): nothing is put right.
kill -9 "$pid"
wait_exit "$pid" 20 || fail "Tessaro outlived kill -9"
touch "$WORK/go"      # the tool goes on alone and writes into the orphaned folder
for i in $(seq 300); do pgrep -f "$(basename "$folder")" >/dev/null || break; sleep 0.1; done
pgrep -f "$(basename "$folder")" >/dev/null && fail "the orphaned tool never ended"
[ -e "$folder/~m0r.rom" ] || fail "the orphaned tool wrote no image"
[ "$(state "$A1")$(state "$A2")" = 00 ] || fail "adapters on without anyone switching them"
[ -d "$folder" ] || fail "the run folder went with the kill"

# The next start puts it right before its warning asks anything.
rm -f "$WORK/go"
launch again "$TWIN"
wait_texts Tessaro "VGA BIOS loading procedure." 30 >/dev/null || fail "no warning at the next start"
[ "$(state "$A1")$(state "$A2")" = 11 ] || fail "the adapters are still off: $(state "$A1")$(state "$A2")"
[ ! -e "$folder" ] || fail "the stale run folder is still there: $(ls -la "$folder")"
reg query "$RECORD" /v AdaptersOff >/dev/null 2>&1 && reg query "$RECORD" /v AdaptersOff | grep -q REG_MULTI_SZ &&
  fail "the record of the adapters outlived their return"
reg query "$RECORD" | grep -q RunFolder && fail "the record of the run folder outlived it"
echo "next start: adapters on again, stale folder removed"

# A run to its end asks nothing of the session once the adapters are back.
press Tessaro Return
wait_texts Tessaro "Save VGA BIOS to file" 60 >/dev/null || fail "no results"
[ "$(state "$A1")$(state "$A2")" = 11 ] || fail "the adapters did not come back after the read"
answer=$("$WINE64" "$TBIN/query_end.exe" 2>&1 | tr -d '\r')
[ "$answer" = 1 ] || fail "the session end was refused after the read: '$answer'"
press Tessaro n        # No
wait_exit "$again" 20 || fail "Tessaro did not end"
check_no_leftovers
echo PASS
