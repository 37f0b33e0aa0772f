#!/usr/bin/env bash
# Profiles for programs: what watching for ruled programs costs the panel in
# the tray. CPU time of the panel's process and its Wine server together
# over RULE_BENCH_IDLE_S (60) seconds, in the tray, with no rule (no timer,
# no walk of the process list) and then with three rules (the list walked
# every second, none of the programs running), each run twice, alternating,
# so the machine's load weighs on both alike. The load average is printed
# beside each figure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export SUITE_SOURCE=${SUITE_SOURCE:-$(cd "$here/../.." && pwd)}
export SUITE_OUT=${SUITE_OUT:-$SUITE_SOURCE/build}
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
idle_seconds=${RULE_BENCH_IDLE_S:-60}
APP_KEY='HKCU\Software\Dravenor\Mirvale'

# Wine's desktop takes its size from the first display it meets.
bash "$SUITE_SOURCE/tools/wine/prefix.sh" --stop >/dev/null 2>&1 || true
vdisplay_start
cleanup()
{
  set +e
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /v ProgramRuleCount /f >/dev/null 2>&1
  vdisplay_stop
  bash "$SUITE_SOURCE/tools/wine/prefix.sh" --stop >/dev/null 2>&1
}
trap cleanup EXIT
bash "$SUITE_SOURCE/tools/wine/prefix.sh" >/dev/null 2>&1

load() { cut -d' ' -f1 /proc/loadavg; }
reg_set() { "$WINE64" reg add "$APP_KEY" /v "$1" /t REG_SZ /d "$2" /f >/dev/null 2>&1; }

# rules N: the panel starts with N stored rules (0 or 3), goes to the tray,
# and its idle CPU over idle_seconds is printed.
rules()
{
  local count=$1 i cpu
  reg_set ProgramRuleCount "$count"
  reg_set ProgramRule1 '2,0,C:\Games\Racer\racer.exe'
  reg_set ProgramRule2 '3,0,C:\Games\Flight\flight.exe'
  reg_set ProgramRule3 '4,1,C:\Tools\render.exe'
  panel_start default
  wait_window Kestrovan 60 >/dev/null
  panel_wait_idle 60 >/dev/null || true
  vgpu time run >/dev/null
  for i in $(seq 100); do panel_press 12315 >/dev/null && break; sleep 0.1; done
  sleep 5
  cpu=$(wine_cpu_seconds "$PANEL_PID" "$idle_seconds")
  printf '%-34s %8s s  (load %s)\n' "tray, $count rules" "$cpu" "$(load)"
  panel_stop
}

echo "== the tray's idle CPU (process + server) over ${idle_seconds} s, without and with three rules"
rules 0
rules 3
rules 0
rules 3
