#!/usr/bin/env bash
# The panel's figures on the virtual card (time running), printed:
#   start-up: launch to the window shown (mapped and painted by X) and to the
#   test channel answering;
#   idle cost: CPU time over PANEL_BENCH_IDLE_S (60) seconds in the tray and
#   with each page in front, the panel's process and the Wine server
#   together, beside a bare dialog with one 1 s timer (the floor);
#   driver traffic per minute in each of those states: calls through the
#   panel's driver binding (reads included), set calls in the virtual card's
#   call log, I2C transfers;
#   page switch: the page button pressed to the page shown;
#   after PANEL_BENCH_USE_S (600) seconds of simulated use (pages switched
#   every 2 s, hidden and shown every 30 s): private memory, window and
#   GUI-object counts before and after, driver calls and I2C transfers per minute.
# The machine is shared: the load average is printed beside each figure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export SUITE_SOURCE=${SUITE_SOURCE:-$(cd "$here/../.." && pwd)}
export SUITE_OUT=${SUITE_OUT:-$SUITE_SOURCE/build}
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
use_seconds=${PANEL_BENCH_USE_S:-600}
idle_seconds=${PANEL_BENCH_IDLE_S:-60}

# Wine's desktop takes its size from the first display it meets.
bash "$SUITE_SOURCE/tools/wine/prefix.sh" --stop >/dev/null 2>&1 || true
vdisplay_start
floor=
cleanup()
{
  set +e
  panel_stop
  [ -n "$floor" ] && end_pid "$floor"
  vdisplay_stop
  bash "$SUITE_SOURCE/tools/wine/prefix.sh" --stop >/dev/null 2>&1
}
trap cleanup EXIT
bash "$SUITE_SOURCE/tools/wine/prefix.sh" >/dev/null 2>&1

private_kb() { awk '/^Private_(Clean|Dirty):/ {s += $2} END {print s}' /proc/"$1"/smaps_rollup; }
load() { cut -d' ' -f1 /proc/loadavg; }
seconds_since() { awk -v d=$(( $(date +%s%N) - $1 )) 'BEGIN {printf "%.2f", d / 1e9}'; }
log_lines() { vgpu log "$1" | grep -c . || true; }

# idle LABEL: CPU, driver calls, set calls and I2C transfers over idle_seconds.
idle()
{
  local label=$1 calls0 i2c0 cpu calls1 i2c1 sets
  calls0=$(panel_ctl calls); i2c0=$(vgpu get gpu0.i2c.transfers)
  vgpu mark >/dev/null
  cpu=$(wine_cpu_seconds "$PANEL_PID" "$idle_seconds")
  calls1=$(panel_ctl calls); i2c1=$(vgpu get gpu0.i2c.transfers)
  sets=$(log_lines calls)
  printf '%-22s %7s s %6s x %8.0f %8.0f %8.0f   %s\n' "$label" "$cpu" \
    "$(awk -v a="$cpu" -v b="$floor_cpu" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')" \
    "$(awk -v d=$((calls1 - calls0)) -v t="$idle_seconds" 'BEGIN {print d * 60 / t}')" \
    "$(awk -v d="$sets" -v t="$idle_seconds" 'BEGIN {print d * 60 / t}')" \
    "$(awk -v d=$((i2c1 - i2c0)) -v t="$idle_seconds" 'BEGIN {print d * 60 / t}')" "$(load)"
}

echo "== the floor: a bare dialog with one 1 s timer, hidden, ${idle_seconds} s"
floor=$(wine_start "$SUITE_OUT/tools/floor_dialog.exe" --hidden)
sleep 3
floor_cpu=$(wine_cpu_seconds "$floor" "$idle_seconds")
end_pid "$floor"
floor=
printf '%-44s %8s s  (load %s)\n' "floor CPU (process + server)" "$floor_cpu" "$(load)"

echo "== start-up"
t0=$(date +%s%N)
panel_start default
t_channel=$(date +%s%N)
wait_window Kestrovan 60 >/dev/null
t_shown=$(date +%s%N)
printf '%-44s %8.2f s  (load %s)\n' "start to the window answering" \
  "$(awk -v d=$((t_channel - t0)) 'BEGIN {print d / 1e9}')" "$(load)"
printf '%-44s %8.2f s\n' "start to the window shown" "$(awk -v d=$((t_shown - t0)) 'BEGIN {print d / 1e9}')"
panel_wait_idle 60 >/dev/null || true
vgpu time run >/dev/null
sleep 5

echo "== idle: ${idle_seconds} s in each state; traffic per minute"
printf '%-22s %9s %8s %8s %8s %8s   %s\n' state CPU floor calls sets i2c load
names=([12321]=settings [12322]=overclock [12324]=fan [12325]=lighting [12326]=status [12327]=information)
switches=
for page in 12326 12321 12322 12324 12325 12327; do
  t=$(date +%s%N)
  panel_press "$page" >/dev/null
  panel_wait_page "$page" 20 >/dev/null
  switches+="$(printf '%s %s s, ' "${names[$page]}" "$(seconds_since "$t")")"
  sleep 3
  idle "${names[$page]} page"
done
panel_press 12315 >/dev/null
sleep 5
idle "tray"
echo "page switch, press to page shown: ${switches%, }"
printf '%-44s %8s kB\n' "private memory after every page" "$(private_kb "$PANEL_PID")"

[ "$use_seconds" -gt 0 ] || exit 0
echo "== ${use_seconds} s of simulated use"
panel_command 12301
sleep 2
calls0=$(panel_ctl calls); i2c0=$(vgpu get gpu0.i2c.transfers)
win0=$(panel_ctl windows); gdi0=$(panel_ctl gdi); user0=$(panel_ctl user); mem0=$(private_kb "$PANEL_PID")
pages=(12321 12322 12324 12325 12326 12327)
start=$(date +%s); n=0
while [ $(( $(date +%s) - start )) -lt "$use_seconds" ]; do
  panel_press "${pages[$((n % 6))]}" || true
  n=$((n + 1))
  if [ $((n % 15)) = 0 ]; then panel_press 12315 || true; sleep 1; panel_command 12301 || true; fi
  sleep 2
done
elapsed=$(( $(date +%s) - start ))
calls1=$(panel_ctl calls); i2c1=$(vgpu get gpu0.i2c.transfers)
win1=$(panel_ctl windows); gdi1=$(panel_ctl gdi); user1=$(panel_ctl user); mem1=$(private_kb "$PANEL_PID")
printf '%-44s %8s -> %s kB\n' "private memory" "$mem0" "$mem1"
printf '%-44s %8s -> %s\n' "windows of the process" "$win0" "$win1"
printf '%-44s %8s -> %s  (0: a stub under Wine)\n' "GDI objects" "$gdi0" "$gdi1"
printf '%-44s %8s -> %s  (0: a stub under Wine)\n' "USER objects" "$user0" "$user1"
printf '%-44s %8.0f\n' "driver calls per minute" "$(awk -v d=$((calls1 - calls0)) -v t="$elapsed" 'BEGIN {print d * 60 / t}')"
printf '%-44s %8.0f\n' "I2C transfers per minute" "$(awk -v d=$((i2c1 - i2c0)) -v t="$elapsed" 'BEGIN {print d * 60 / t}')"
