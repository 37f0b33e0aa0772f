#!/usr/bin/env bash
# The panel's figures on the virtual card (time running), printed with their
# goals:
#   start-up: launch to the window shown, beside the bare dialog's launch to
#   its window shown in the same run; "/A" to the tray icon; private memory
#   after "/A" and after every page was shown;
#   idle cost: CPU time of the panel's process and its Wine server over
#   PANEL_BENCH_IDLE_S (60) seconds in the tray and with each page in front,
#   against the floor (a bare dialog with one 1 s timer, in a prefix and Wine
#   server of its own) measured side by side in the same seconds. The tray and
#   the status page are measured PANEL_BENCH_ROUNDS (3) times: the median and
#   the spread are printed. Beside each: the Wine server's requests a second
#   (reads of its request pipes, the panel's and the floor's), driver calls,
#   set calls, settings-store key opens and I2C transfers a minute;
#   page switch: the page button pressed to the page shown, first and second
#   showing;
#   after PANEL_BENCH_USE_S (600) seconds of simulated use (pages switched
#   every 2 s, hidden and shown every 30 s): private memory, window and
#   GUI-object counts before and after, driver calls and I2C transfers a minute.
# The machine is shared: the load average is printed beside each figure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export SUITE_SOURCE=${SUITE_SOURCE:-$(cd "$here/../.." && pwd)}
export SUITE_OUT=${SUITE_OUT:-$SUITE_SOURCE/build}
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
use_seconds=${PANEL_BENCH_USE_S:-600}
idle_seconds=${PANEL_BENCH_IDLE_S:-60}
rounds=${PANEL_BENCH_ROUNDS:-3}

# Wine's desktop takes its size from the first display it meets.
bash "$SUITE_SOURCE/tools/wine/prefix.sh" --stop >/dev/null 2>&1 || true
vdisplay_start
work=$(mktemp -d /tmp/panelbench.XXXXXX)
floor_job=
cleanup()
{
  set +e
  panel_stop
  if [ -n "$floor_job" ]; then
    touch "$work/floor.stop"
    wait "$floor_job" 2>/dev/null
  fi
  vdisplay_stop
  rm -rf "$work"
  bash "$SUITE_SOURCE/tools/wine/prefix.sh" --stop >/dev/null 2>&1
}
trap cleanup EXIT
bash "$SUITE_SOURCE/tools/wine/prefix.sh" >/dev/null 2>&1

private_kb() { awk '/^Private_(Clean|Dirty):/ {s += $2} END {print s}' /proc/"$1"/smaps_rollup; }
mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
load() { cut -d' ' -f1 /proc/loadavg; }
now_ns() { date +%s%N; }
seconds_since() { awk -v d=$(( $(now_ns) - $1 )) 'BEGIN {printf "%.2f", d / 1e9}'; }
log_lines() { vgpu log "$1" | grep -c . || true; }
server_reads() { awk '/^syscr:/ {print $2}' /proc/"$1"/io 2>/dev/null || echo 0; }
per_minute() { awk -v d="$1" -v t="$2" 'BEGIN {printf "%.0f", d * 60 / t}'; }
# verdict VALUE GOAL: "ok" when VALUE <= GOAL, else by how much it misses.
verdict() { awk -v v="$1" -v g="$2" 'BEGIN {if (v <= g) print "ok"; else printf "misses by %.0f %%\n", (v / g - 1) * 100}'; }
# median and spread of the numbers given
stats() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {printf "%.2f (%.2f-%.2f)", a[int((NR + 1) / 2)], a[1], a[NR]}'; }

# ---- the floor, side by side -------------------------------------------------
start_floor()
{
  rm -f "$work/floor" "$work/floor.stop"
  bash "$SUITE_SOURCE/tests/e2e/own_prefix.sh" "$here/floor_side.sh" "$work/floor" >/dev/null 2>&1 &
  floor_job=$!
  for _ in $(seq 600); do
    [ -s "$work/floor" ] && break
    kill -0 "$floor_job" 2>/dev/null || { echo "the floor did not start" >&2; return 1; }
    sleep 0.1
  done
  read -r FLOOR_PID FLOOR_SERVER <"$work/floor"
}

# measure LABEL: one window of idle_seconds with the panel and the floor side
# by side; prints a row and leaves the ratio in RATIO and the panel's server
# requests a second in REQUESTS.
measure()
{
  local label=$1 panel_server p0 f0 p1 f1 r0 fr0 r1 fr1 calls0 calls1 reg0 reg1 i2c0 i2c1 sets
  panel_server=$(_wineserver_pid 2>/dev/null)
  calls0=$(panel_ctl calls); reg0=$(panel_ctl regopens); i2c0=$(vgpu get gpu0.i2c.transfers)
  vgpu mark >/dev/null
  p0=$(( $(_cpu_ns "$PANEL_PID") + $(_cpu_ns "$panel_server") ))
  f0=$(( $(_cpu_ns "$FLOOR_PID") + $(_cpu_ns "$FLOOR_SERVER") ))
  r0=$(server_reads "$panel_server"); fr0=$(server_reads "$FLOOR_SERVER")
  sleep "$idle_seconds"
  p1=$(( $(_cpu_ns "$PANEL_PID") + $(_cpu_ns "$panel_server") ))
  f1=$(( $(_cpu_ns "$FLOOR_PID") + $(_cpu_ns "$FLOOR_SERVER") ))
  r1=$(server_reads "$panel_server"); fr1=$(server_reads "$FLOOR_SERVER")
  calls1=$(panel_ctl calls); reg1=$(panel_ctl regopens); i2c1=$(vgpu get gpu0.i2c.transfers)
  sets=$(log_lines calls)
  RATIO=$(awk -v a=$((p1 - p0)) -v b=$((f1 - f0)) 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')
  REQUESTS=$(awk -v d=$((r1 - r0)) -v t="$idle_seconds" 'BEGIN {printf "%.1f", d / t}')
  CALLS=$(per_minute $((calls1 - calls0)) "$idle_seconds")
  printf '%-18s %7.3f %7.3f %6s x %7s %5.1f %6s %5s %6s %5s   %s\n' "$label" \
    "$(awk -v d=$((p1 - p0)) 'BEGIN {print d / 1e9}')" "$(awk -v d=$((f1 - f0)) 'BEGIN {print d / 1e9}')" \
    "$RATIO" "$REQUESTS" "$(awk -v d=$((fr1 - fr0)) -v t="$idle_seconds" 'BEGIN {print d / t}')" \
    "$CALLS" "$(per_minute "$sets" "$idle_seconds")" "$(per_minute $((reg1 - reg0)) "$idle_seconds")" \
    "$(per_minute $((i2c1 - i2c0)) "$idle_seconds")" "$(load)"
}

# ---- start-up ------------------------------------------------------------------
echo "== start-up (the bare dialog first, then the panel, in the same run)"
t0=$(now_ns)
bare=$(wine_start "$SUITE_OUT/tools/floor_dialog.exe")
wait_window 'Floor Dialog' 60 >/dev/null
bare_shown=$(seconds_since "$t0")
end_pid "$bare"
t0=$(now_ns)
panel_start default
t_channel=$(seconds_since "$t0")
wait_window Kestrovan 60 >/dev/null
t_shown=$(seconds_since "$t0")
printf '%-44s %8s s  (load %s)\n' "bare dialog: start to its window shown" "$bare_shown" "$(load)"
printf '%-44s %8s s\n' "panel: start to the window answering" "$t_channel"
shown_ratio=$(awk -v a="$t_shown" -v b="$bare_shown" 'BEGIN {printf "%.1f", a / b}')
printf '%-44s %8s s  goal 1.5 s: %s; %s x the bare dialog, goal 3: %s\n' "panel: start to the window shown" \
  "$t_shown" "$(verdict "$t_shown" 1.5)" "$shown_ratio" "$(verdict "$shown_ratio" 3)"
panel_wait_idle 60 >/dev/null || true
vgpu time run >/dev/null

# ---- idle, side by side with the floor -------------------------------------
start_floor
sleep 5
echo "== idle: ${idle_seconds} s a window; the floor measured in the same seconds"
printf '%-18s %7s %7s %8s %7s %5s %6s %5s %6s %5s   %s\n' state panel floor ratio 'req/s' floor \
  calls sets regops i2c load
printf '%-18s %7s %7s %8s %7s %5s %6s %5s %6s %5s\n' '' 's' 's' '' panel 'req/s' '/min' '/min' '/min' '/min'
names=([12321]=settings [12322]=overclock [12324]=fan [12325]=lighting [12326]=status [12327]=information)
declare -A first_switch second_switch
page_ratios=()
status_ratios=()
for page in 12326 12321 12322 12324 12325 12327; do
  t=$(now_ns)
  panel_press "$page" >/dev/null
  panel_wait_page "$page" 20 >/dev/null
  first_switch[$page]=$(seconds_since "$t")
  sleep 3
  n=1; [ "$page" = 12326 ] && n=$rounds
  for _ in $(seq "$n"); do
    measure "${names[$page]} page"
    if [ "$page" = 12326 ]; then status_ratios+=("$RATIO"); else page_ratios+=("$RATIO"); fi
  done
done
panel_press 12315 >/dev/null   # to the tray
sleep 5
tray_ratios=(); tray_requests=(); tray_calls=()
for _ in $(seq "$rounds"); do
  measure "tray"
  tray_ratios+=("$RATIO"); tray_requests+=("$REQUESTS"); tray_calls+=("$CALLS")
done
panel_command 12301 >/dev/null   # shown again
for page in 12326 12321 12322 12324 12325 12327; do
  t=$(now_ns)
  panel_press "$page" >/dev/null
  panel_wait_page "$page" 20 >/dev/null
  second_switch[$page]=$(seconds_since "$t")
done
mem_pages=$(private_kb "$PANEL_PID")
switches=; for page in 12326 12321 12322 12324 12325 12327; do
  switches+="${names[$page]} ${first_switch[$page]}/${second_switch[$page]} s, "
done
echo "page switch, press to page shown (first/second showing): ${switches%, }"

# ---- "/A": to the tray at logon --------------------------------------------------
panel_stop
sleep 2
t0=$(now_ns)
panel_start default /A
tray_icon=
for _ in $(seq 300); do
  if xdotool search --onlyvisible --name '^Wine System Tray$' >/dev/null 2>&1; then tray_icon=$(seconds_since "$t0"); break; fi
  sleep 0.1
done
sleep 10
mem_tray=$(private_kb "$PANEL_PID")

echo "== against the goals"
ratios_all=("${page_ratios[@]}")
printf '%-44s %s x   goal 1.2: %s\n' "tray, CPU against the floor" "$(stats "${tray_ratios[@]}")" \
  "$(verdict "$(stats "${tray_ratios[@]}" | cut -d' ' -f1)" 1.2)"
printf '%-44s %s x   goal 2.5: %s\n' "status page visible" "$(stats "${status_ratios[@]}")" \
  "$(verdict "$(stats "${status_ratios[@]}" | cut -d' ' -f1)" 2.5)"
printf '%-44s %s x   goal 2: %s\n' "other pages visible (the highest must meet)" "$(stats "${ratios_all[@]}")" \
  "$(verdict "$(printf '%s\n' "${ratios_all[@]}" | sort -g | tail -n 1)" 2)"
printf '%-44s %s   goal 20: %s\n' "Wine server requests a second, tray" "$(stats "${tray_requests[@]}")" \
  "$(verdict "$(stats "${tray_requests[@]}" | cut -d' ' -f1)" 20)"
printf '%-44s %s   goal 100: %s\n' "driver calls a minute, tray" "$(stats "${tray_calls[@]}")" \
  "$(verdict "$(stats "${tray_calls[@]}" | cut -d' ' -f1)" 100)"
printf '%-44s %8s s   goal 1: %s\n' "start with /A to the tray icon" "${tray_icon:-none}" \
  "$( [ -n "$tray_icon" ] && verdict "$tray_icon" 1 || echo "no tray window seen")"
printf '%-44s %8s MB  goal 22: %s\n' "private memory after /A" "$(mb "$mem_tray")" "$(verdict "$(mb "$mem_tray")" 22)"
printf '%-44s %8s MB  goal 35: %s\n' "private memory after every page shown" "$(mb "$mem_pages")" \
  "$(verdict "$(mb "$mem_pages")" 35)"
slowest=$(printf '%s\n' "${second_switch[@]}" | sort -g | tail -n 1)
printf '%-44s %8s s   goal 0.1: %s\n' "page switch after the first showing (slowest)" "$slowest" "$(verdict "$slowest" 0.1)"
panel_stop

[ "$use_seconds" -gt 0 ] || exit 0
echo "== ${use_seconds} s of simulated use"
panel_start default
panel_wait_idle 60 >/dev/null || true
vgpu time run >/dev/null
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
printf '%-44s %8s\n' "driver calls per minute" "$(per_minute $((calls1 - calls0)) "$elapsed")"
printf '%-44s %8s\n' "I2C transfers per minute" "$(per_minute $((i2c1 - i2c0)) "$elapsed")"
