#!/usr/bin/env bash
# What a crash leaves: each program, built with the test crash switch,
# crashes and leaves a minidump and its log lines in the user's log folder.
# The panel's ordinary run starts and ends its log with the driver and the
# applies in between, and its tray command shows the folder.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
WORK=$(mktemp -d)
trap 'panel_stop; end_launched' EXIT
fail() { echo "FAIL: $*"; [ -d "${logs:-}" ] && tail -n 20 "$logs"/*.log; exit 1; }
twins=${DIAG_TWINS:?}
shots=$SUITE_OUT/screens
vdisplay_start

# The twins run from a folder of their own with the skin beside them, as
# installed.
mkdir -p "$WORK/programs"
cp "$twins"/*_crash.exe "$WORK/programs/"
cp -r "$SUITE_OUT/dist/UI" "$WORK/programs/UI"

# The exception code a minidump's exception stream (type 6) records, in hex;
# empty without one.
u32() { od -An -tu4 -j "$2" -N 4 "$1" | tr -d ' '; }
dump_exception_code()
{
  local file=$1 count directory n type rva
  count=$(u32 "$file" 8)
  directory=$(u32 "$file" 12)
  for n in $(seq 0 $((count - 1))); do
    type=$(u32 "$file" $((directory + n * 12)))
    rva=$(u32 "$file" $((directory + n * 12 + 8)))
    # MINIDUMP_EXCEPTION_STREAM: thread ID, alignment, then the record's code.
    if [ "$type" = 6 ]; then printf '%08X\n' "$(u32 "$file" $((rva + 8)))"; fi
  done
  return 0
}

logs=
find_logs() { logs=$(find "$WINEPREFIX/drive_c/users" -maxdepth 5 -type d -path '*/Dravenor/Kestrovan' | head -n 1); }

# program  switch  exit code  crash line
cases=(
  "Mirvale 1     5 exception 0xC0000005 at Mirvale_crash.exe\+0x[0-9a-f]+ in thread [0-9]+, writing address 0x0"
  "zentrac abort 3 abort"
  "Halvex  1     5 exception 0xC0000005 at Halvex_crash.exe\+0x[0-9a-f]+"
  "Tessaro 1     5 exception 0xC0000005 at Tessaro_crash.exe\+0x[0-9a-f]+"
)
# All four at once: under Wine a dump takes its dbghelp a minute or more.
pids=()
for c in "${cases[@]}"; do
  read -r program how code line <<<"$c"
  KESTROVAN_TEST_CRASH=$how timeout 360 "$WINE64" "$WORK/programs/${program}_crash.exe" >/dev/null 2>&1 &
  pids+=($!)
done
i=0
for c in "${cases[@]}"; do
  read -r program how code line <<<"$c"
  rc=0
  wait "${pids[$i]}" || rc=$?
  i=$((i + 1))
  [ "$rc" = "$code" ] || fail "$program ($how) ended with $rc, not $code"
  find_logs
  [ -n "$logs" ] || fail "no log folder after $program crashed"
  log=$logs/$program.log
  grep -Eq "start: $program [0-9.]+ on Windows" "$log" || fail "$program: no start line"
  grep -Eq "crash: $line" "$log" || fail "$program: no crash line /$line/"
  dump=$(grep -Eo "crash: dump $program-[0-9]{8}-[0-9]{6}\.dmp written \([0-9]+ bytes\)" "$log" | tail -n 1 \
         | sed -E 's/crash: dump ([^ ]+) .*/\1/' || true)
  [ -n "$dump" ] || fail "$program: no dump line"
  [ -f "$logs/$dump" ] || fail "$program: $dump is not in the log folder"
  [ "$(head -c 4 "$logs/$dump")" = MDMP ] || fail "$program: $dump is no minidump"
  recorded=$(dump_exception_code "$logs/$dump")
  if [ "$how" = abort ]; then
    [ -z "$recorded" ] || fail "$program: an abort's dump records exception $recorded"
  else
    [ "$recorded" = C0000005 ] || fail "$program: the dump records exception '$recorded', not C0000005"
  fi
  ! grep -q "end: $program" "$log" || fail "$program: a crashed run wrote its end line"
  echo "$program ($how): exit $rc, $(grep -c . "$log") log lines, $dump $(stat -c %s "$logs/$dump") bytes"
done

# The panel's ordinary run on the virtual card, with one profile applied
# by the user.
wait_log() { local i; for i in $(seq $(($2 * 5))); do grep -Eq "$1" "$logs/Mirvale.log" && return 0; sleep 0.2; done; return 1; }
panel_start default
panel_wait_idle 30
find_logs
panel_press 12331 >/dev/null || fail "profile 2 could not be pressed"
wait_log "apply: done: [0-9]+ driver calls failed meanwhile" 30 || fail "panel: no apply result"
panel_command 12297 >/dev/null || fail "the log-folder command was refused"
# The shell's folder window, titled as the folder, comes up beside the panel.
folder_windows() { xdotool search --onlyvisible --name '^Kestrovan$' 2>/dev/null | wc -l; }
for i in $(seq 150); do [ "$(folder_windows)" -ge 2 ] && break; sleep 0.2; done
[ "$(folder_windows)" -ge 2 ] || fail "no folder window came up"
screenshot "$shots/diag_log_folder.png"
panel_command 12299 >/dev/null || true
panel_wait_quit || fail "the panel did not quit"
log=$logs/Mirvale.log
grep -Eq "start: Mirvale [0-9.]+ on Windows .*command line: \(none\)" "$log" || fail "panel: no start line"
grep -Eq "driver: started, 1 GPU\(s\)" "$log" || fail "panel: no driver line"
grep -Eq "apply: profile 2 on GPU 0" "$log" || fail "panel: no profile apply line"
grep -Eq "apply: settings of GPU 0 being applied" "$log" || fail "panel: no apply start"
grep -Eq "apply: GPU 0 clock domain 0 offset [-+][0-9]+ MHz: [0-9]+ points written, 0 refused" "$log" \
  || fail "panel: no clock-offset result"
grep -Eq "end: Mirvale [0-9.]+ after [0-9]+ s" "$log" || fail "panel: no end line"
echo "panel log:"; tail -n 15 "$log"
echo PASS
