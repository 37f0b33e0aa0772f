#!/usr/bin/env bash
# The fan page shows what the fan does and sends what it shows, by real
# input (xdotool) on the default card: a click on the disabled fixed slider
# in Auto selects Fixed and applies once; drags of the slider 80 -> 40 -> 80
# end at 80 on the card, one apply per release; Auto on a fan that another
# tool holds at a fixed duty sends the automatic sequence. Then failed reads
# of the fan-cooler status: Fixed, and a stored driver curve or fixed duty at
# start, leave the fan automatic and say why, never a duty or a curve made
# of 0s.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
. "$SUITE_SOURCE/tests/fanpage/fan_calls.sh"
shots=$SUITE_OUT/screens
GPU_KEY="$APP_KEY\\10DE27821569F296\\0"

cleanup() {
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /f >/dev/null 2>&1 || true
  vdisplay_stop
}
trap cleanup EXIT
vdisplay_start

fail() { echo "FAIL: $*"; exit 1; }

FAN_PAGE=12324 STATUS_PAGE=12322
# Column 1 drives fan ID 2, the virtual card's fan position 2 (cooler 2).
AUTO1=12421 FIXED1=12422 SLIDER1=12433 VALUE1=12436 AUTOLABEL1=12439
DUTY=gpu0.fan2.manual_duty MANUAL=gpu0.fan2.manual
# The fan-cooler status record: the duty range and the speeds.
COOLERS_STATUS=35AED5E8

fixed_sets() { fan_calls | grep -c "cooler=2 duty=$1 manual=1" || true; }
fan_page() { press $STATUS_PAGE; press $FAN_PAGE; panel_wait_page $FAN_PAGE 20; settle; }
fresh_start() {   # fresh_start [KEY=VALUE...]: no stored settings, the fan page shown
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /f >/dev/null 2>&1 || true
  PANEL_KEYS="$*" panel_start default
  settle
  press $FAN_PAGE
  panel_wait_page $FAN_PAGE 20
  settle
}
click_control() {   # a real click at the middle of a control
  local l t r b
  read -r l t r b < <(panel_rect "$1")
  xdotool mousemove "$(( (l + r) / 2 ))" "$(( (t + b) / 2 ))" click 1
}
position() { slider get $SLIDER1 | awk '{print $1}'; }
# drag_to DUTY: grabs the thumb and moves the mouse, button held, until the
# slider shows DUTY, then lets go (the trackbar's own drag and release).
drag_to() {
  local want=$1 x y l t r b lo hi mid pos i
  read -r x y < <(slider thumb $SLIDER1)
  read -r l t r b < <(panel_rect $SLIDER1)
  xdotool mousemove "$x" "$y"
  xdotool mousedown 1
  lo=$l hi=$r
  for i in $(seq 24); do
    mid=$(( (lo + hi) / 2 ))
    xdotool mousemove "$mid" "$y"
    for _ in 1 2 3 4 5; do pos=$(position); [ -n "$pos" ] && break; done
    [ "$pos" = "$want" ] && break
    if [ "$pos" -lt "$want" ]; then lo=$((mid + 1)); else hi=$((mid - 1)); fi
  done
  xdotool mouseup 1
  [ "$pos" = "$want" ] || fail "the drag could not reach $want (at $pos)"
  settle
}

# ---- real input -------------------------------------------------------------
section_input() {
  fresh_start
  checked $AUTO1 || fail "a fresh card shows Auto"
  [ "$(slider get $SLIDER1 | awk '{print $4}')" = 0 ] || fail "the fixed slider takes input in Auto"
  # A click on the disabled slider: Fixed, applied once, at the duty shown.
  shown=$(position)
  vgpu mark >/dev/null
  read -r x y < <(slider thumb $SLIDER1)
  xdotool mousemove "$x" "$y" click 1
  wait_log "cooler=2 duty=$shown manual=1"
  settle
  checked $FIXED1 || fail "a click on the fixed slider did not select Fixed"
  [ "$(stored FanCtrlMode)" = 1 ] || fail "Fixed was not stored: $(stored FanCtrlMode)"
  [ "$(fixed_sets "$shown")" = 1 ] || { fan_calls >&2; fail "the click applied $(fixed_sets "$shown") times"; }
  [ "$(slider get $SLIDER1 | awk '{print $4}')" = 1 ] || fail "the slider is not enabled in Fixed"

  # 80 -> 40 -> 80: every release that changes the duty applies it once.
  for duty in 80 40 80; do
    vgpu mark >/dev/null
    drag_to $duty
    wait_key $DUTY $duty
    [ "$(fixed_sets $duty)" = 1 ] || { fan_calls >&2; fail "the release at $duty applied $(fixed_sets $duty) times"; }
    [ "$(panel_text $VALUE1)" = $duty ] || fail "the page shows $(panel_text $VALUE1), the card runs $duty"
  done
  # A release where it was taken applies nothing.
  vgpu mark >/dev/null
  read -r x y < <(slider thumb $SLIDER1)
  xdotool mousemove "$x" "$y" mousedown 1 mouseup 1
  settle
  [ -z "$(fan_calls | grep 'manual=1' || true)" ] || { fan_calls >&2; fail "an unchanged release applied"; }
  screenshot "$shots/fanpage_truth_fixed_1280.png"

  # Auto, then another tool holds the fan at 30 %: the page says so, and a
  # click on Auto (already checked) hands the fan back to the driver.
  click_control $AUTO1
  wait_key $MANUAL 0
  settle
  vgpu set $MANUAL 1 >/dev/null
  vgpu set $DUTY 30 >/dev/null
  fan_page
  checked $AUTO1 || fail "the store's Auto is no longer shown"
  panel_text $AUTOLABEL1 | grep -q 'Not automatic' || fail "the page does not say the fan is manual: $(panel_text $AUTOLABEL1)"
  screenshot "$shots/fanpage_truth_not_auto_1280.png"
  vgpu mark >/dev/null
  click_control $AUTO1
  wait_log 'cooler=2 duty=0 manual=0'
  wait_key $MANUAL 0
  settle
  checked $AUTO1 || fail "Auto is not shown after the click"
  panel_text $AUTOLABEL1 | grep -q '^Auto' || fail "the note stayed: $(panel_text $AUTOLABEL1)"
}

# ---- failed reads of the fan-cooler status -----------------------------------
section_faults() {
  fresh_start
  vgpu fault status $COOLERS_STATUS -5 >/dev/null
  vgpu mark >/dev/null
  press $FIXED1
  settle
  [ -z "$(fan_calls | grep 'manual=1' || true)" ] || { fan_calls >&2; fail "Fixed sent a duty with its range unread"; }
  checked $AUTO1 || fail "the page does not show the automatic fan"
  [ "$(stored FanCtrlMode)" = 0 ] || fail "the store says $(stored FanCtrlMode), the fan is automatic"
  panel_text $AUTOLABEL1 | grep -q 'cannot be read' || fail "the page does not say why: $(panel_text $AUTOLABEL1)"
  [ "$(vgpu get $MANUAL)" = 0 ] || fail "the fan is not automatic"
  screenshot "$shots/fanpage_truth_unread_1280.png"
  vgpu fault status $COOLERS_STATUS off >/dev/null
  fan_page
  panel_text $AUTOLABEL1 | grep -q '^Auto (' || fail "the note stayed once the range reads: $(panel_text $AUTOLABEL1)"

  # A driver curve stored in the profile, the status unreadable at start:
  # no curve of 0 % (or 0 RPM) reaches the driver, the fan stays automatic.
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /f >/dev/null 2>&1 || true
  "$WINE64" reg add "$GPU_KEY" /v UserMode1FanCtrlMode /t REG_SZ /d 3 /f >/dev/null
  PANEL_KEYS="fault.status.$COOLERS_STATUS=-5" panel_start default
  settle
  ! vgpu log calls | grep 'SetFanPoliciesControl' | grep -vq 'defaults' ||
    { fan_calls >&2; fail "a curve was sent from unread limits"; }
  [ "$(vgpu get $MANUAL)" = 0 ] || fail "the fan is not automatic"
  [ "$(vgpu get gpu0.fan2.curve.is_default)" = 1 ] || fail "the driver's curve was replaced"
  vgpu fault status $COOLERS_STATUS off >/dev/null
  fan_page
  checked $AUTO1 || fail "the page does not show the automatic fan"

  # A fixed duty stored in the profile, the duty range unreadable at start:
  # no duty is set that could not be held to the fan's range.
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /f >/dev/null 2>&1 || true
  "$WINE64" reg add "$GPU_KEY" /v UserMode1FanCtrlMode /t REG_SZ /d 1 /f >/dev/null
  "$WINE64" reg add "$GPU_KEY" /v UserMode1FS /t REG_SZ /d 70 /f >/dev/null
  PANEL_KEYS="fault.status.$COOLERS_STATUS=-5" panel_start default
  settle
  [ -z "$(fan_calls | grep 'manual=1' || true)" ] || { fan_calls >&2; fail "a fixed duty was set with its range unread"; }
  [ "$(vgpu get $MANUAL)" = 0 ] || fail "the fan is not automatic"
  vgpu fault status $COOLERS_STATUS off >/dev/null
}

for section in ${FANTRUTH_SECTIONS:-input faults}; do
  echo "== $section"
  "section_$section"
done
echo PASS
