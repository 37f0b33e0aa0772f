#!/usr/bin/env bash
# Try before keep on the virtual card: the option on the settings page; a
# Save on the overclock page asks "Keep these settings?"; without an answer
# the card and the profile return to the old offsets after 15 s; Keep keeps
# the new ones.
set -euo pipefail
. "$SUITE_SOURCE/tests/guard/guard_lib.sh"

S_GPU=12395 V_GPU=12401 SAVE=12416 OC_PAGE=12322 SETTING_PAGE=12321 TRY=12802 TRY_LABEL=12803
GRAPHICS=gpu0.vf.p126.offset_khz
BOX='Keep these settings\?'   # the box's title as a pattern

panel_start default
settle
press $SETTING_PAGE
panel_wait_page $SETTING_PAGE 20
visible $TRY && visible $TRY_LABEL || fail "the option is not shown"
[ $(( $(panel_state $TRY) & 4 )) = 0 ] || fail "the option is on by default"
# A real click: the check box toggles itself.
read -r left top right bottom <<<"$(panel_rect $TRY)"
xdotool mousemove $(( (left + right) / 2 )) $(( (top + bottom) / 2 )) click 1
for i in $(seq 50); do [ "$(stored TryOverclock)" = 1 ] && break; sleep 0.1; done
[ "$(stored TryOverclock)" = 1 ] || fail "the option was not stored"
screenshot "$shots/guard_setting_option.png"

# No answer: the old offset returns, on the card and in the profile.
press $OC_PAGE
panel_wait_page $OC_PAGE 20
slider set $S_GPU 100
press $SAVE
wait_window "$BOX" 20 >/dev/null || fail "no trial box after Save"
wait_key $GRAPHICS 100000
sleep 1
screenshot "$shots/guard_trial_box.png"
asked=$(date +%s)
wait_key $GRAPHICS 0 45
[ $(( $(date +%s) - asked )) -ge 10 ] || fail "the offset returned before the countdown ran out"
! xdotool search --onlyvisible --name "^$BOX\$" >/dev/null 2>&1 || fail "the box stays after the revert"
settle
panel_wait_text $V_GPU '^\+0$' 10
[ "$(stored UserMode1CClkDelta2)" = 0 ] || fail "the profile kept the tried offset: $(stored UserMode1CClkDelta2)"

# Keep: the new offset stays past the countdown.
slider set $S_GPU 120
press $SAVE
wait_window "$BOX" 20 >/dev/null || fail "no trial box after the second Save"
wait_key $GRAPHICS 120000
dismiss_window "$BOX" Return 15 || fail "Keep did not close the box"
for i in $(seq 18); do
  [ "$(vgpu get $GRAPHICS)" = 120000 ] || fail "a kept offset returned to $(vgpu get $GRAPHICS)"
  sleep 1
done
settle
[ "$(stored UserMode1CClkDelta2)" = 120 ] || fail "the profile lacks the kept offset"
echo "try before keep: OK"
