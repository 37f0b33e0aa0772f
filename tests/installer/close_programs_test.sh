#!/usr/bin/env bash
# close_programs.exe, which the installer and the uninstaller run first, on
# stand-ins copied under the programs' names: a saver that closes when asked
# ends by itself; a scanner that stays
# is ended; an updater that stays is left running and named in the exit code
# (4), so the installer asks instead of cutting a flash short. The panel's
# own close is covered by the installer test.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
STANDIN=${CLOSE_STANDIN:?}
CLOSER=${CLOSE_PROGRAMS:?}

fail() { echo "FAIL: $*"; exit 1; }
WORK=$(mktemp -d /tmp/close-programs.XXXXXX)
trap end_launched EXIT
vdisplay_start || fail "no virtual display"

for exe in Tessaro zentrac Halvex; do cp "$STANDIN" "$WORK/$exe.exe"; done
launch saver "$WORK/Tessaro.exe" "Tessaro stand-in"
launch scanner "$WORK/zentrac.exe" "zentrac stand-in" /STAY
launch updater "$WORK/Halvex.exe" "Halvex stand-in" /STAY
for title in "Tessaro stand-in" "zentrac stand-in" "Halvex stand-in"; do
  wait_window "$title" 30 >/dev/null || fail "no window '$title'"
done

code=0
"$WINE64" "$CLOSER" /WAIT=3 </dev/null >/dev/null 2>&1 || code=$?
[ "$code" = 4 ] || fail "exit code $code, expected 4 (the updater still running)"

# The tool never ends a saver from outside: gone means it closed itself.
for i in $(seq 50); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
kill -0 "$saver" 2>/dev/null && fail "the saver was not closed"
for i in $(seq 50); do kill -0 "$scanner" 2>/dev/null || break; sleep 0.1; done
kill -0 "$scanner" 2>/dev/null && fail "the scanner that stayed was not ended"
kill -0 "$updater" 2>/dev/null || fail "the updater was ended from outside"

# Nothing left to close: exit code 0 at once.
end_pid "$updater"
code=0
timeout 20 "$WINE64" "$CLOSER" /WAIT=3 </dev/null >/dev/null 2>&1 || code=$?
[ "$code" = 0 ] || fail "exit code $code with nothing running"
echo PASS
