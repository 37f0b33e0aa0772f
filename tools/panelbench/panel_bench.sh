#!/usr/bin/env bash
# The panel's figures on the virtual card (time running), printed:
#   start-up: launch to the window shown (painted) and to the channel answering;
#   CPU time over 60 s visible and 60 s hidden in the tray, the panel's process
#   and the Wine server together, beside a bare dialog with one 1 s timer;
#   after PANEL_BENCH_USE_S (600) seconds of simulated use (pages switched
#   every 2 s, hidden and shown every 30 s): private memory, window and
#   GUI-object counts before and after, driver calls and I2C transfers per minute.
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

# CPU time in ns of a process (all its threads).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
server_pid()
{
  local pid
  for pid in $(pgrep -x wineserver64 || pgrep wineserver); do
    tr '\0' '\n' </proc/"$pid"/environ 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && { echo "$pid"; return; }
  done
}
# Seconds of CPU the process and the server used over the next N seconds.
cpu_over()
{
  local pid=$1 seconds=$2 server a b
  server=$(server_pid)
  a=$(( $(cpu_ns "$pid") + $(cpu_ns "$server") ))
  sleep "$seconds"
  b=$(( $(cpu_ns "$pid") + $(cpu_ns "$server") ))
  awk -v d=$((b - a)) 'BEGIN {printf "%.3f", d / 1e9}'
}
private_kb() { awk '/^Private_(Clean|Dirty):/ {s += $2} END {print s}' /proc/"$1"/smaps_rollup; }

echo "== the floor: a bare dialog with one 1 s timer, hidden, ${idle_seconds} s"
floor=$(wine_start "$SUITE_OUT/tools/floor_dialog.exe" --hidden)
sleep 3
floor_cpu=$(cpu_over "$floor" "$idle_seconds")
end_pid "$floor"
floor=
printf '%-44s %8s s\n' "floor CPU (process + server)" "$floor_cpu"

echo "== the panel"
t0=$(date +%s%N)
panel_start default
t_channel=$(date +%s%N)
wait_window Kestrovan 60 >/dev/null
t_shown=$(date +%s%N)
vgpu time run >/dev/null
printf '%-44s %8.2f s\n' "start to window shown" "$(awk -v d=$((t_shown - t0)) 'BEGIN {print d / 1e9}')"
printf '%-44s %8.2f s\n' "start to the window answering" "$(awk -v d=$((t_channel - t0)) 'BEGIN {print d / 1e9}')"
sleep 5
visible_cpu=$(cpu_over "$PANEL_PID" "$idle_seconds")
printf '%-44s %8s s\n' "CPU over ${idle_seconds} s visible" "$visible_cpu"
panel_press 12315
sleep 5
hidden_cpu=$(cpu_over "$PANEL_PID" "$idle_seconds")
printf '%-44s %8s s  (%s x the floor)\n' "CPU over ${idle_seconds} s in the tray" "$hidden_cpu" \
  "$(awk -v a="$hidden_cpu" -v b="$floor_cpu" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')"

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
