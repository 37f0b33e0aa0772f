#!/usr/bin/env bash
# Set calls the driver refuses: for each setting the overclock page, the fan
# page, the lighting page, a profile and Restore All send, the card answers
# an error (vgpuctl fault status / fault i2c). Afterwards the page shows what
# the card holds, the profile copies what the card holds (never the refused
# value), no window beyond the panel's own shows, and the panel goes on.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
. "$SUITE_SOURCE/tests/faults/faults_lib.sh"
shots=$SUITE_OUT/screens
cleanup() { panel_stop; vdisplay_stop; }
trap cleanup EXIT
vdisplay_start

OC_PAGE=12322 FAN_PAGE=12324 LED_PAGE=12325 SAVE=12416 PROFILE1=12330 PROFILE2=12331

# What the card holds, as the overclock page writes it.
card_text() {
  case $1 in
    volt) vgpu get gpu0.boost.percent ;;
    power) echo $(( $(vgpu get gpu0.power.p0.target_pcm) / 1000 )) ;;
    temp) vgpu get gpu0.thermal.p0.target | cut -d. -f1 ;;
    fps) if [ "$(vgpu get drs.frl.present)" = 1 ]; then vgpu get drs.frl.value; else echo MAX; fi ;;
    gpu) printf '%+d\n' $(( $(vgpu get gpu0.vf.p0.offset_khz) / 1000 )) ;;
  esac
}
card_value() { card_text "$1" | tr -d '+'; }

panel_start default
panel_wait_page $OC_PAGE 20
settle
windows_baseline

# ---- overclock page: one refused call per quantity ----------------------------
# quantity  interface  slider  value text  moved to  profile copy
while read -r what id slider_id value_id position profile; do
  before=$(card_text "$what")
  vgpu fault status "$id" -5 >/dev/null
  slider set "$slider_id" "$position"
  press $SAVE
  # The refused call is the last the page makes; the workers' end refreshes it.
  settle
  vgpu fault status "$id" off >/dev/null
  [ "$(card_text "$what")" = "$before" ] || fail "$what: the card changed under a refused call"
  got=$(panel_text "$value_id")
  [ "$got" = "$before" ] || fail "$what: the page shows '$got' after the refusal, the card holds '$before'"
  if [ "$profile" != - ]; then
    [ "$(stored "$profile")" = "$(card_value "$what")" ] ||
      fail "$what: the profile holds '$(stored "$profile")', the card '$(card_value "$what")'"
  fi
  expect_no_new_window "$what refused"
done <<'TABLE'
volt  B9306D9B 12397 12403 20  UserMode1CVoltPct
power AD95F5ED 12400 12406 110 UserMode1PowerLimit
temp  34C0B13D 12399 12405 85  UserMode1GPUTempTarget
fps   FCBC7E14 12398 12404 60  -
gpu   0733E009 12395 12401 150 UserMode1CClkDelta2
TABLE
screenshot "$shots/faults_oc_refused.png"

# ---- a profile whose apply is refused keeps its own values -----------------
# Profile 1 holds power 110 (accepted); profile 2 is the card's default.
slider set 12400 110
press $SAVE
settle
[ "$(stored UserMode1PowerLimit)" = 110 ] || fail "profile 1 did not take power 110"
press $PROFILE2
settle
[ "$(card_value power)" = 100 ] || fail "profile 2 left power at $(card_value power)"
vgpu fault status AD95F5ED -5 >/dev/null
press $PROFILE1
settle
vgpu fault status AD95F5ED off >/dev/null
[ "$(card_value power)" = 100 ] || fail "the refused apply changed the card"
[ "$(panel_text 12406)" = 100 ] || fail "after a refused profile apply the page shows '$(panel_text 12406)'"
[ "$(stored UserMode1PowerLimit)" = 110 ] || fail "a refused apply overwrote profile 1's power with '$(stored UserMode1PowerLimit)'"
expect_no_new_window "profile apply refused"
# The driver answers again: the same profile now takes.
press $PROFILE2
settle
press $PROFILE1
settle
[ "$(card_value power)" = 110 ] || fail "profile 1 does not apply once the driver answers: $(card_value power)"

# ---- fan page: a refused fixed duty leaves the column on what the card runs --
press $FAN_PAGE
panel_wait_page $FAN_PAGE
settle
windows_baseline
vgpu fault status A58971A5 -5 >/dev/null
press 12422   # Fixed, column 1 (fan 2)
settle
vgpu fault status A58971A5 off >/dev/null
[ "$(vgpu get gpu0.fan2.manual)" = 0 ] || fail "the refused fixed duty reached the fan"
checked 12421 || fail "a refused fixed duty does not show Auto"
[ "$(stored FanCtrlMode)" = 0 ] || fail "a refused fixed duty stored mode '$(stored FanCtrlMode)'"
expect_no_new_window "fixed duty refused"
screenshot "$shots/faults_fan_refused.png"

# ---- lighting page: the controller does not answer -------------------------
press $LED_PAGE
panel_wait_page $LED_PAGE
settle
windows_baseline
mode_before=$(stored LedCtrlMode)
effect_before=$(vgpu get gpu0.led.effect)
vgpu fault i2c address 0x92 >/dev/null
press 12462   # Still
settle
vgpu fault i2c off >/dev/null
[ "$(vgpu get gpu0.led.effect)" = "$effect_before" ] || fail "the controller changed while it did not answer"
panel_alive "lighting refused"
expect_no_new_window "lighting refused"
# A save to the controller's flash that fails: nothing saved, and the page
# does not show Power on Default as done once the wait box has run out.
saves_before=$(vgpu get gpu0.led.saves)
vgpu fault i2c address 0x92 >/dev/null
press 12479   # Power on Default
settle
vgpu fault i2c off >/dev/null
[ "$(vgpu get gpu0.led.saves)" = "$saves_before" ] || fail "a failed save reached the flash"
for i in $(seq 100); do checked 12479 || break; sleep 0.1; done
checked 12479 && fail "Power on Default stays pressed after a failed save"
expect_no_new_window "failed flash save"
screenshot "$shots/faults_led_refused.png"

# ---- Restore All with every overclock and fan set refused -------------------
press $OC_PAGE
panel_wait_page $OC_PAGE
settle
windows_baseline
for id in B9306D9B AD95F5ED 34C0B13D FCBC7E14 0733E009 A58971A5 C181947A; do
  vgpu fault status $id -5 >/dev/null
done
power_before=$(card_value power)
press 12317
wait_window 'Restore All - Kestrovan' 10 >/dev/null
for i in $(seq 50); do
  id=$(xdotool search --onlyvisible --name '^Restore All - Kestrovan$' 2>/dev/null | head -n 1 || true)
  [ -n "$id" ] || break
  xdotool key --window "$id" Return 2>/dev/null || true
  sleep 0.2
done
settle
for id in B9306D9B AD95F5ED 34C0B13D FCBC7E14 0733E009 A58971A5 C181947A; do
  vgpu fault status $id off >/dev/null
done
[ "$(panel_text 12406)" = "$power_before" ] || fail "after a refused Restore All the page shows power '$(panel_text 12406)'"
[ "$(stored UserMode1PowerLimit)" = "$power_before" ] || fail "the profile holds power '$(stored UserMode1PowerLimit)'"
expect_no_new_window "Restore All refused"
panel_alive "Restore All refused"
echo PASS
