#!/usr/bin/env bash
# The fan page end to end: Mirvale.exe on the virtual card's scenarios,
# driven through its test channel. Each mode's driver calls from the card's
# call log, the stored modes and points, the swap rule, a panel-run curve
# following the temperature, failed reads and refused calls leaving the fan
# (and the page) on automatic, Restore All, a GPU switch, and screenshots at
# both window sizes with a curve being dragged.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
. "$SUITE_SOURCE/tests/fanpage/fan_calls.sh"
shots=$SUITE_OUT/screens
work=$(mktemp -d /tmp/fanpage-e2e.XXXXXX)

cleanup() {
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /f >/dev/null 2>&1 || true
  vdisplay_stop
  rm -rf "$work"
}
trap cleanup EXIT
vdisplay_start

fail() { echo "FAIL: $*"; exit 1; }

FAN_PAGE=12324
# Column c: Auto, Fixed, User, Fan Stop, slider, value text.
AUTO1=12421 FIXED1=12422 USER1=12423 AUTO2=12424 FIXED2=12425 USER2=12426 AUTO3=12427 USER3=12429
STOP1=12430 SLIDER1=12433 VALUE1=12436 SLIDER2=12434

stored_all() { "$WINE64" reg query "$APP_KEY" /s 2>/dev/null | tr -d '\r'; }
fresh_start() {   # fresh_start SCENARIO [FanSwap]: no stored settings, the fan page shown
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /f >/dev/null 2>&1 || true
  [ -n "${2:-}" ] && "$WINE64" reg add "$APP_KEY" /v FanSwap /t REG_SZ /d "$2" /f >/dev/null
  panel_start "$1"
  settle
  press $FAN_PAGE
  panel_wait_page $FAN_PAGE 20
  sleep 0.5
}
# Answers a message box with Enter (Yes); Wine may give the box a new window
# while it shows, so the key goes to whichever one is there until it is gone.
answer_box() {
  local id i
  for i in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] || return 0
    xdotool key --window "$id" Return 2>/dev/null || true
    sleep 0.2
  done
  fail "the box '$1' stayed"
}

# ---- one fan on the older interface with a driver curve (pstates20) --------
section_pstates20() {
  fresh_start pstates20
  checked $AUTO1 || fail "a fresh card shows Auto"
  visible $AUTO1 || fail "column 1 shown"
  ! visible $AUTO2 || fail "a one-fan card shows no second column"
  ! visible $AUTO3 || fail "a one-fan card shows no third column"
  # Fixed at the slider's position: the older interface's levels.
  vgpu mark >/dev/null
  press $FIXED1
  wait_log 'SetCoolerLevels'
  [ "$(stored FanCtrlMode)" = 1 ] || fail "Fixed stores mode 1"
  slider set $SLIDER1 70
  wait_log 'SetCoolerLevels .*duty=70'
  [ "$(panel_text $VALUE1)" = 70 ] || fail "the value text follows the slider"
  # User: this card has no driver curve, so the panel runs the curve.
  vgpu mark >/dev/null
  press $USER1
  wait_log 'SetCoolerLevels'
  [ "$(stored FanCtrlMode)" = 2 ] || fail "User without a driver curve stores mode 2"
  [ -n "$(stored FanCrvPt5)" ] || fail "a panel curve stores five points"
  # The 5 s timer sets the curve's duty once a period, no more.
  vgpu mark >/dev/null
  sleep 10.5
  n=$(fan_calls | grep -c SetCoolerLevels || true)
  [ "$n" -ge 1 ] && [ "$n" -le 3 ] || { fan_calls >&2; fail "$n duty sets in 10 s"; }
  screenshot "$shots/fanpage_pstates20_1280.png"
}

# ---- two fans: swap rule, each mode's calls, refusals (default) -------------
section_default() {
  fresh_start default
  visible $AUTO2 || fail "two fans show column 2"
  ! visible $AUTO3 || fail "two fans show no column 3"
  # Auto writes the driver's current points back before its default curve.
  vgpu set gpu0.fan2.curve.p1.temp 60 >/dev/null
  vgpu set gpu0.fan2.curve.p1.rpm 1650 >/dev/null
  press $FIXED1
  settle
  vgpu mark >/dev/null
  press $AUTO1
  wait_log 'gpu0 SetFanCoolersControl cooler=2 duty=0 manual=0'
  [ "$(stored FanCtrlMode)" = 0 ] || fail "Auto stores mode 0"
  [ "$(stored FanCrvPt2)" = 0600005000 ] || fail "Auto stored the driver's point 2: $(stored FanCrvPt2)"
  fan_calls | head -n 1 | grep -q 'SetFanPoliciesControl' || fail "Auto restores the default curve first"
  # Fixed on column 2 (fan ID 1, cooler 1), one apply per release.
  vgpu mark >/dev/null
  press $FIXED2
  wait_log 'gpu0 SetFanCoolersControl cooler=1 .*manual=1'
  slider set $SLIDER2 80
  wait_log 'cooler=1 duty=80 manual=1'
  [ "$(stored Fan2CtrlMode)" = 1 ] || fail "column 2 stores mode 1"
  # User on column 1: three points into the driver's curve, last at full speed.
  vgpu mark >/dev/null
  press $USER1
  wait_log 'SetFanPoliciesControl'
  [ "$(stored FanCtrlMode)" = 3 ] || fail "User stores mode 3"
  [ "$(vgpu get gpu0.fan2.curve.is_default)" = 0 ] || fail "the user's curve reached the driver"
  visible $STOP1 || fail "Fan Stop is offered with the driver's curve"
  # A refused curve: the fan, the store and the page go back to Auto.
  press $AUTO1
  settle
  vgpu fault status C181947A -5 >/dev/null
  vgpu mark >/dev/null
  press $USER1
  wait_log 'SetFanCoolersControl cooler=2 duty=0 manual=0'
  vgpu fault status C181947A off >/dev/null
  checked $AUTO1 || fail "a refused curve shows Auto"
  [ "$(stored FanCtrlMode)" = 0 ] || fail "a refused curve stores Auto"
  screenshot "$shots/fanpage_default_1280.png"
  # Restore All: every fan back to Auto.
  press $USER1
  settle
  press 12317
  wait_window 'Restore All - Kestrovan' 10 >/dev/null
  vgpu mark >/dev/null
  answer_box 'Restore All - Kestrovan'
  sleep 1
  settle
  checked $AUTO1 && checked $AUTO2 || fail "Restore All shows Auto in both columns"
  [ "$(stored FanCtrlMode)" = 0 ] && [ "$(stored Fan2CtrlMode)" = 0 ] || fail "Restore All stores Auto"
  [ "$(vgpu get gpu0.fan1.manual)" = 0 ] && [ "$(vgpu get gpu0.fan2.manual)" = 0 ] || fail "Restore All left a fan manual"
}

# ---- a panel-run curve follows the temperature; failed reads; quit ---------
section_panelcurve() {
  # Fans without a driver curve: the panel runs the curve.
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /f >/dev/null 2>&1 || true
  panel_start default
  vgpu set gpu0.fan1.policy 0 >/dev/null
  vgpu set gpu0.fan2.policy 0 >/dev/null
  vgpu set gpu0.temp 40 >/dev/null
  settle
  press $FAN_PAGE
  panel_wait_page $FAN_PAGE 20
  vgpu mark >/dev/null
  press $USER1
  wait_log 'gpu0 SetFanCoolersControl cooler=2 duty=[0-9]+ manual=1'
  [ "$(stored FanCtrlMode)" = 2 ] || fail "User without a driver curve stores mode 2"
  [ -n "$(stored FanCrvPt5)" ] || fail "a panel curve stores five points"
  ! visible $STOP1 || fail "Fan Stop is hidden for a panel-run curve"
  low=$(vgpu get gpu0.fan2.manual_duty)
  vgpu mark >/dev/null
  vgpu set gpu0.temp 80 >/dev/null
  wait_log 'cooler=2 duty=[0-9]+ manual=1' 8
  high=$(vgpu get gpu0.fan2.manual_duty)
  [ "$high" -gt "$low" ] || { stored_all >&2; vgpu get gpu0.temp >&2; fan_calls >&2; fail "the curve did not follow 40 -> 80 C ($low -> $high)"; }
  # A temperature that cannot be read: automatic, not a low duty.
  vgpu mark >/dev/null
  vgpu fault status E3640A56 -5 >/dev/null
  wait_log 'cooler=2 duty=0 manual=0' 8
  vgpu fault status E3640A56 off >/dev/null
  wait_log 'cooler=2 duty=[1-9][0-9]* manual=1' 8
  # Quit without Restore All: the fan is handed back to the driver.
  vgpu mark >/dev/null
  panel_command 12299 || true
  panel_wait_quit || fail "the panel did not quit"
  [ "$(vgpu get gpu0.fan2.manual)" = 0 ] || fail "a panel-run curve stayed manual after quit"
  PANEL_PID=
}

# ---- a stored fixed mode without a stored duty --------------------------------
section_noduty() {
  # Profile 1 says Fixed for column 1 but holds no duty: the start puts that
  # fan on automatic rather than leaving whatever it held.
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /f >/dev/null 2>&1 || true
  "$WINE64" reg add "$APP_KEY\\10DE27821569F296\\0" /v UserMode1FanCtrlMode /t REG_SZ /d 1 /f >/dev/null
  panel_start default
  settle
  [ "$(stored FanCtrlMode)" = 1 ] || fail "the profile's fixed mode was not applied"
  wait_log 'gpu0 SetFanCoolersControl cooler=2 duty=0 manual=0'
}

# ---- two-fan swap rule ------------------------------------------------------
# Column 2 (fan ID 1) reads 40 %, column 1 30 %: the picture tells their places.
shot_columns() {
  vgpu set gpu0.fan1.min_duty 40 >/dev/null
  press 12322
  press $FAN_PAGE
  panel_wait_text 12437 '^40$'
  sleep 0.5
  screenshot "$1"
}
section_swap() {
  fresh_start default
  shot_columns "$shots/fanpage_swapped_1280.png"
  fresh_start default 1
  shot_columns "$shots/fanpage_unswapped_1280.png"
  cmp -s "$shots/fanpage_swapped_1280.png" "$shots/fanpage_unswapped_1280.png" &&
    fail "FanSwap=1 did not change the layout"
  return 0
}

# ---- three fans (zones) ----------------------------------------------------
section_zones() {
  fresh_start zones
  visible $AUTO3 || fail "three fans show column 3"
  vgpu mark >/dev/null
  press $USER3
  wait_log 'SetFanPoliciesControl'
  [ "$(stored Fan3CtrlMode)" = 3 ] || fail "column 3 stores its mode"
  screenshot "$shots/fanpage_zones_1280.png"
}

# ---- a GPU switch (multi) --------------------------------------------------
section_multi() {
  fresh_start multi
  panel_command 12640 || fail "GPU menu"
  sleep 1
  settle
  vgpu mark >/dev/null
  press $FIXED1
  wait_log 'gpu1 SetFanCoolersControl .*manual=1'
  fan_calls | grep -q '^gpu0 SetFanCoolersControl.*manual=1' && fail "the first GPU's fan was set"
  panel_command 12639 || fail "GPU menu"
  sleep 1
  settle
  checked $AUTO1 || fail "the first GPU still shows Auto"
}

# ---- the full-size window, a curve being dragged ------------------------------
section_fullsize() {
  panel_stop
  big=$work/dist
  cp -r "$SUITE_OUT/dist" "$big"
  sed -i 's/^Shrink=.*/Shrink=1920\r/' "$big/UI/Mirvale.cfg"
  PANEL_EXE=$big/Mirvale.exe
  fresh_start default
  press $USER1
  settle
  drag_curve 1.0 "$shots/fanpage_drag_1920.png"
  # The drag's end is an edit: the new point is stored and sent.
  [ "$(stored FanCrvPt2)" != "$before" ] || fail "the dragged point was not stored"
  PANEL_EXE=$SUITE_OUT/dist/Mirvale.exe
  fresh_start default
  press $USER1
  settle
  drag_curve 0.6666667 "$shots/fanpage_drag_1280.png"
}

# drag_curve SCALE SHOT: grabs the middle point of column 1's driver-curve
# editor (default card: swapped, so at ItemFan22), drags it up, takes the
# screenshot while the button is held, then lets go.
drag_curve() {
  local s=$1 page geo x y
  page=$(wait_window 'FAN CONTROL' 10)
  before=$(stored FanCrvPt2)
  # The editor's plot rectangle (the layout's "Polycurve" in the second
  # column at 900, 96) and the point at 65 C / 60 % (2000 of 3300 RPM).
  local plot
  plot=$(tr -d '\r' <"$SUITE_OUT/dist/UI/Mirvale.cfg" | awk -F'[=,]' '$1 == "Polycurve" { print $3, $5; exit }')
  read -r x y < <(awk -v s="$s" -v plot="$plot" 'function r(v) { return int(v + 0.5) }
    function ceil(v) { return (v == int(v)) ? v : int(v) + 1 }
    BEGIN {
      split(plot, p, " ")
      L = r(900 * s); T = r((96 + p[1]) * s); R = r((900 + 490) * s); B = r((96 + p[2]) * s)
      w = R - L; h = B - T; m = r(45 * s)
      left = m; bottom = h - m
      right = left + 10 * int((w - r(23 * s) - left + 1) / 10)
      top = bottom - 10 * int((bottom - r(30 * s) + 1) / 10)
      x = left + ceil((right - left) * 65 / 100); y = bottom - ceil(60 * (bottom - top) / 100)
      print L + x, T + y }')
  xdotool mousemove --window "$page" "$x" "$y"; sleep 0.3
  xdotool mousedown 1; sleep 0.2
  xdotool mousemove --window "$page" "$((x + 4))" "$((y - 20))"; sleep 0.2
  xdotool mousemove --window "$page" "$((x + 8))" "$((y - 40))"; sleep 0.5
  screenshot "$2"
  xdotool mouseup 1
  sleep 1
  settle
}

for section in ${FANPAGE_SECTIONS:-panelcurve pstates20 default noduty swap zones multi fullsize}; do
  echo "== $section"
  "section_$section"
done
echo PASS
