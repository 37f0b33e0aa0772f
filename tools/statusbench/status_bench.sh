#!/usr/bin/env bash
# What the status page's graphs cost while a game runs: CPU time of the
# panel's process and its Wine server over 60 s with the status page
# visible, against the same with the information page in front (the status
# page hidden, still sampling). The virtual card runs under load, time
# running, at the default refresh interval and at one second.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export SUITE_SOURCE=${SUITE_SOURCE:-$(cd "$here/../.." && pwd)}
export SUITE_OUT=${SUITE_OUT:-$SUITE_SOURCE/build}
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
seconds=${STATUS_BENCH_S:-60}
APP_KEY='HKCU\Software\Dravenor\Mirvale'

# Wine's desktop takes its size from the first display it meets.
bash "$SUITE_SOURCE/tools/wine/prefix.sh" --stop >/dev/null 2>&1 || true
vdisplay_start
cleanup()
{
  set +e
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /v Interval /f >/dev/null 2>&1
  vdisplay_stop
  bash "$SUITE_SOURCE/tools/wine/prefix.sh" --stop >/dev/null 2>&1
}
trap cleanup EXIT
bash "$SUITE_SOURCE/tools/wine/prefix.sh" >/dev/null 2>&1

measure()   # measure PAGE: CPU seconds over $seconds with that page in front
{
  panel_press "$1"
  panel_wait_page "$1" >/dev/null
  sleep 5
  wine_cpu_seconds "$PANEL_PID" "$seconds"
}

for interval in 3 1; do
  "$WINE64" reg add "$APP_KEY" /v Interval /d "$interval" /f >/dev/null 2>&1
  panel_start default
  panel_wait_page 12322 30 >/dev/null
  vgpu set gpu0.load.target 95 >/dev/null
  vgpu time run >/dev/null
  visible=$(measure 12326)
  hidden=$(measure 12327)
  calls=$(panel_ctl calls)
  panel_stop
  echo "== status page, Interval ${interval} s, card under load"
  printf '%-44s %8s s\n' "CPU over ${seconds} s, status page visible" "$visible"
  printf '%-44s %8s s  (visible / hidden %s)\n' "CPU over ${seconds} s, status page hidden" "$hidden" \
    "$(awk -v a="$visible" -v b="$hidden" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')"
  printf '%-44s %8s\n' "driver calls in the run" "$calls"
done
