#!/usr/bin/env bash
# A fan on the panel's own curve holds the panel's last duty: when the panel
# hangs or is killed, its fan watcher returns the fan to automatic within
# 2 s. A panel that answers again takes the fan back on its next curve step.
# The watcher runs only while a fan runs on a panel curve, and the clean exit
# ends it without a word.
set -euo pipefail
. "$SUITE_SOURCE/tests/guard/guard_lib.sh"

GPU_KEY="$APP_KEY\\10DE27821569F296\\0"
MANUAL=gpu0.fan2.manual   # column 1 drives fan ID 2

# The PIDs of the fan watchers in this test's Wine prefix.
watchers() {
  local pid
  for pid in $(pgrep -f 'WATCHFANS' || true); do
    tr '\0' '\n' </proc/"$pid"/environ 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
  return 0
}
watcher_runs() { [ -n "$(watchers)" ]; }
no_watcher() { [ -z "$(watchers)" ]; }
# within MS COMMAND...: COMMAND comes true within MS milliseconds (polled);
# prints how long it took. The watcher acts within 2 s; the limit here is
# wider because each look at the card starts a program under Wine, which
# takes seconds on a loaded machine. The printed time is the figure to read.
within() {
  local ms=$1 start elapsed; shift
  start=$(date +%s%N)
  while :; do
    elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
    "$@" && { echo "  (after ${elapsed} ms)"; return 0; }
    [ "$elapsed" -le "$ms" ] || return 1
    sleep 0.05
  done
}
WATCH_LIMIT_MS=8000
fan_automatic() { [ "$(vgpu get $MANUAL)" = 0 ]; }
profile_fan_mode() { "$WINE64" reg add "$GPU_KEY" /v UserMode1FanCtrlMode /t REG_SZ /d "$1" /f >/dev/null; }

# Profile 1 (applied at start) runs fan 1 on a panel curve: 56 % at 40 C.
profile_fan_mode 2
i=1
for point in 0300005600 0500005600 0900010000; do
  "$WINE64" reg add "$GPU_KEY" /v UserMode1FanCrvPt$i /t REG_SZ /d $point /f >/dev/null
  i=$((i + 1))
done
PANEL_KEYS="gpu0.fan1.policy=0 gpu0.fan2.policy=0 gpu0.temp=40 gpu0.ambient=40" panel_start default
wait_key $MANUAL 1 20
wait_until 20 watcher_runs || fail "no fan watcher while a fan runs on the panel curve"
[ "$(watchers | wc -l)" = 1 ] || fail "$(watchers | wc -l) watchers run"
echo "ok: the watcher runs beside a panel curve"

# ---- the panel hangs, then answers again ---------------------------------------------
kill -STOP "$PANEL_PID"
within $WATCH_LIMIT_MS fan_automatic || { kill -CONT "$PANEL_PID"; fail "the fan stayed manual at $(vgpu get gpu0.fan2.manual_duty) % under a hung panel"; }
echo "ok: a hung panel's fan goes back to automatic"
kill -CONT "$PANEL_PID"
wait_key $MANUAL 1 15   # the curve step after the hang
watcher_runs || fail "the watcher ended with the hang"
echo "ok: the panel takes its fan back once it answers"

# ---- the panel is killed ---------------------------------------------------------------
kill -9 "$PANEL_PID"
within $WATCH_LIMIT_MS fan_automatic || fail "the fan stayed manual at $(vgpu get gpu0.fan2.manual_duty) % after the kill"
wait_until 10 no_watcher || fail "the watcher outlived its panel"
echo "ok: a killed panel's fan goes back to automatic, and the watcher ends"

# ---- no panel curve: no watcher; the clean exit ends it quietly --------------------------
profile_fan_mode 0
vgpu set gpu0.fan2.policy 0 >/dev/null
restart_panel
wait_key $MANUAL 0 20
sleep 6   # a curve step goes by
no_watcher || fail "a watcher runs with no fan on a panel curve"
end_pid "$PANEL_PID"
echo "ok: no watcher without a panel curve"

profile_fan_mode 2
restart_panel
wait_key $MANUAL 1 20
wait_until 20 watcher_runs || fail "no watcher after the restart"
watcher=$(watchers)
panel_command 12299   # Quit
wait_gone "$PANEL_PID"
wait_until 5 no_watcher || fail "the watcher outlived the clean exit"
echo "ok: the clean exit ends the watcher"
echo PASS
