#!/usr/bin/env bash
# The panel curve's hysteresis and spin-down delay on the virtual card, with
# the panel's 5 s curve timer running in real time: the duty rises at once,
# holds while the temperature stays within the hysteresis below the rise,
# falls below it, and with a delay falls no sooner than the delay after the
# rise. The controls are set through the fan page and stored per fan.
set -euo pipefail
. "$SUITE_SOURCE/tests/guard/guard_lib.sh"

FAN_PAGE=12324 USER1=12423 HYST1=12443 DELAY1=12446
GPU_KEY="$APP_KEY\\10DE27821569F296\\0"
DUTY=gpu0.fan2.manual_duty   # column 1 drives fan ID 2

# A curve the panel runs (no driver curve), on fans that may stop and run at
# most 60 %: flat at 30 % from 30 to 50 degree C, up to 60 % at 60, flat
# above. The curve's first and last inner points sit on the duty range's ends
# (0 % at 25, 60 % at 95), as the editor pins them. The card's own physics
# moves the temperature by a degree or so between two steps: the trace rises
# onto and falls onto flat parts.
# The start applies profile 1, so the profile holds them.
"$WINE64" reg add "$GPU_KEY" /v UserMode1FanCtrlMode /t REG_SZ /d 2 /f >/dev/null
i=1
for point in 0250000000 0300003000 0500003000 0600006000 0950006000; do
  "$WINE64" reg add "$GPU_KEY" /v UserMode1FanCrvPt$i /t REG_SZ /d $point /f >/dev/null
  i=$((i + 1))
done
# The full-size window (the other tests show the panel at 1280).
cp -r "$SUITE_OUT/dist" "$GUARD_WORK/dist"
sed -i 's/^Shrink=.*/Shrink=1920\r/' "$GUARD_WORK/dist/UI/Mirvale.cfg"
PANEL_EXE=$GUARD_WORK/dist/Mirvale.exe
PANEL_KEYS="gpu0.fan1.policy=0 gpu0.fan2.policy=0 gpu0.fan1.min_duty=0 gpu0.fan2.min_duty=0 gpu0.fan2.max_duty=60 gpu0.temp=40 gpu0.ambient=40" \
  panel_start default
vgpu time run >/dev/null
settle
press $FAN_PAGE
panel_wait_page $FAN_PAGE 20
visible $HYST1 && visible $DELAY1 || fail "no hysteresis and delay on a panel-run curve"
slider set $HYST1 10
[ "$(stored FanHysteresis)" = 10 ] || fail "the hysteresis was not stored: $(stored FanHysteresis)"
[ "$(stored FanSpinDownDelay)" = 0 ] || fail "the delay is not 0 by default"
screenshot "$shots/guard_fan_controls_1920.png"

# The card's own physics moves the temperature while time runs: each step
# puts it, and the air around the card, where the test wants it.
put_temp() { vgpu set gpu0.ambient "$1" >/dev/null; vgpu set gpu0.temp "$1" >/dev/null; }
hold_temp() {   # hold_temp C DUTY [SECS]: until the fan runs at DUTY
  local end=$(( $(date +%s) + ${3:-20} ))
  while [ "$(date +%s)" -lt $end ]; do
    put_temp "$1"
    [ "$(vgpu get $DUTY)" = "$2" ] && return 0
    sleep 0.2
  done
  fail "at $1 C the fan runs at $(vgpu get $DUTY) %, not $2 %"
}
keep_temp() {   # keep_temp C DUTY SECS: the fan stays at DUTY all along
  local end=$(( $(date +%s) + $3 ))
  while [ "$(date +%s)" -lt $end ]; do
    put_temp "$1"
    [ "$(vgpu get $DUTY)" = "$2" ] || fail "at $1 C the fan went to $(vgpu get $DUTY) %, not held at $2 %"
    sleep 0.2
  done
}

hold_temp 40 30
hold_temp 62 60
keep_temp 56 60 11      # 6 degrees down (the curve gives 48): held, two timer steps
hold_temp 40 30         # 22 degrees down: the curve again

# A 20 s delay: after a rise the duty stays though the temperature falls far.
slider set $DELAY1 20
[ "$(stored FanSpinDownDelay)" = 20 ] || fail "the delay was not stored"
hold_temp 62 60
rose=$(date +%s)
keep_temp 40 60 11
hold_temp 40 30 30
[ $(( $(date +%s) - rose )) -ge 15 ] || fail "the duty fell $(( $(date +%s) - rose )) s after the rise"
echo "fan hysteresis: OK"
