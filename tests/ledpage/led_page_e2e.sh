#!/usr/bin/env bash
# The lighting page end to end on the virtual card: a mode and a colour
# chosen on the page reach the controller as the lighting layer's golden
# traces say (the card's I2C log, its zone records), a save to flash reaches
# the controller's flash, Power on Default pressed twice saves once, a save
# refused while one runs is told on the page; screenshots of each kind.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
shots=$SUITE_OUT/screens
LEDCTL=$SUITE_OUT/tools/ledctl.exe
cleanup() {
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /f >/dev/null 2>&1 || true
  vdisplay_stop
}
trap cleanup EXIT
vdisplay_start
fail() { echo "FAIL: $*"; exit 1; }

LED_PAGE=12325 STILL=12462 CYCLE=12466 NVCTRL=12464 ARGB=12468 AUTO=12475 POWER_ON=12479 APPLY=12480
SWATCH_STILL=12569 SWATCH_NV=12570 WHEEL=12560 S_CYCLE_SPEED=12486 S_LOGO=12547 NOTICE=12561 VERSION=12532
FIRMWARE=12477 NO_CONTROLLER=12522

ledctl() { "$WINE64" "$LEDCTL" "$@" 2>/dev/null | tr -d '\r'; }
# The I2C writes since the mark, as "W ADDR REG: DATA" (the golden traces' form).
writes() {
  vgpu log i2c | awk '/ write / { a = $3; sub("addr=0x", "", a); r = $5; sub("reg=", "", r);
    d = $0; sub(/.*data=/, "", d); sub(/ status=.*/, "", d); print "W " a " " r ": " d }'
}
last_writes() {   # last_writes N WANT: the last N writes (keep-alives aside) are WANT
  [ "$(writes | grep -v ' EF: ' | tail -n "$1")" = "$2" ]
}
expect_writes() {   # expect_writes WHAT LINE...: these lines end the writes since the mark
  local what=$1; shift
  local want n=$#
  want=$(printf '%s\n' "$@")
  wait_until 5 last_writes "$n" "$want" || fail "$what: writes were
$(writes)
expected to end with
$want"
}
open_page() {   # open_page SCENARIO
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /f >/dev/null 2>&1 || true
  panel_start "$1"
  panel_wait_page 12322 20
  press $LED_PAGE
  panel_wait_page $LED_PAGE
  panel_wait_idle
  sleep 0.5
}
# A real click at the wheel's rightmost pixel: pure red at the L value. It
# waits for the last apply to end: the wait box covers the panel's middle.
click_wheel_red() {
  local l t r b
  wait_until 10 visible $WHEEL || fail "the colour editor is not open"
  settle
  read -r l t r b <<<"$(ledctl rect $WHEEL)"
  local size=$((r - l)) c
  c=$(( (size - 1) / 2 ))
  xdotool mousemove $((l + 2 * c)) $((t + c)) click 1
  sleep 0.5
}

# ---- default: current controller 2506 ---------------------------------------
open_page default
[ "$(panel_text $VERSION)" = 2506 ] || fail "version reads '$(panel_text $VERSION)'"
visible $AUTO || fail "Auto ARGB Sync is not shown on 2506"
visible $ARGB && fail "ARGB Sync is shown on 2506"
visible $NVCTRL && fail "By NVIDIA Control is shown on 2506"
visible $FIRMWARE && fail "F/W upgrade offered on 2506, which has the newest image"
visible $NO_CONTROLLER && fail "2506 is said to have no controller"
screenshot "$shots/ledpage_2506.png"

vgpu mark >/dev/null
press $STILL; sleep 0.5
expect_writes "Still" "W 92 E0: 00" "W 92 60: 01" "W 92 6C: 45 C8 00 64"
press $SWATCH_STILL; sleep 0.5
visible $WHEEL || fail "the colour editor did not open on the Still swatch"
vgpu mark >/dev/null
click_wheel_red
expect_writes "Still red from the wheel" "W 92 E0: 00" "W 92 60: 01" "W 92 6C: C8 00 00 64"
[ "$(stored LedCtrlColor)" = 200 ] || fail "LedCtrlColor is '$(stored LedCtrlColor)'"
[ "$(stored UserMode1LedCtrlColor)" = 200 ] || fail "the profile copy is '$(stored UserMode1LedCtrlColor)'"
screenshot "$shots/ledpage_2506_editor.png"

vgpu mark >/dev/null
press $CYCLE; sleep 0.5
expect_writes "Cycle" "W 92 E0: 01 00 04 1E"
vgpu mark >/dev/null
slider set $S_CYCLE_SPEED 5; sleep 0.5
expect_writes "Cycle speed 10" "W 92 E0: 01 00 0A 1E"

# Save to flash: Power on Default stores the present lighting.
[ "$(vgpu get gpu0.led.saves)" = 0 ] || fail "saves before: $(vgpu get gpu0.led.saves)"
press $POWER_ON
panel_wait_idle 20
for i in $(seq 50); do [ "$(vgpu get gpu0.led.saves)" = 1 ] && break; sleep 0.1; done
[ "$(vgpu get gpu0.led.saves)" = 1 ] || fail "the save did not reach the flash"
vgpu get gpu0.led.saved | grep -q '01000A1E' || fail "flash holds $(vgpu get gpu0.led.saved)"
# Pressed again, it only unpresses.
press $POWER_ON; sleep 2.5
[ "$(vgpu get gpu0.led.saves)" = 1 ] || fail "the second press saved again"
[ $(( $(panel_state $POWER_ON) & 4 )) -eq 0 ] || fail "Power on Default still pressed"
# Two saves back to back: the second is refused and the page says so.
panel_wait_idle 20; sleep 1
ledctl click $POWER_ON $APPLY
panel_wait_idle 20
for i in $(seq 50); do [ "$(vgpu get gpu0.led.saves)" = 2 ] && break; sleep 0.1; done
[ "$(vgpu get gpu0.led.saves)" = 2 ] || fail "saves after the pair: $(vgpu get gpu0.led.saves)"
panel_text $NOTICE | grep -q 'Not saved' || fail "the refusal is not told: '$(panel_text $NOTICE)'"
sleep 1
screenshot "$shots/ledpage_2506_refused.png"

# ---- legacy: controller 2.1 --------------------------------------------------
open_page legacy
[ "$(panel_text $VERSION)" = 2 ] || fail "legacy version reads '$(panel_text $VERSION)'"
visible $NVCTRL || fail "By NVIDIA Control is not offered on legacy 2.1"
vgpu mark >/dev/null
press $NVCTRL; sleep 0.5
expect_writes "NvCtrl preset 2" "W 10 03: 00 00 00 FD"
vgpu mark >/dev/null
press $SWATCH_NV; sleep 0.5
expect_writes "NvCtrl preset 3" "W 10 03: 00 00 00 FC"
screenshot "$shots/ledpage_legacy.png"
vgpu mark >/dev/null
press $STILL; sleep 0.3
press $SWATCH_STILL; sleep 0.3
click_wheel_red
expect_writes "legacy Still red" "W 10 03: C8 00 00 FF"

# ---- zones: driver RGBW + single colour (code 10) --------------------------
open_page zones
[ "$(panel_text $VERSION)" = 10 ] || fail "zones version reads '$(panel_text $VERSION)'"
press $STILL; sleep 0.3
press $SWATCH_STILL; sleep 0.3
visible $S_LOGO || fail "the LOGO slider is not shown on RGBW zones"
vgpu mark >/dev/null
click_wheel_red
logged() { vgpu log calls | grep -q "$1"; }
wait_until 10 logged 'zone0=type3/mode0/FF 00 00 ' || fail "zone record: $(vgpu log calls)"
vgpu mark >/dev/null
slider set $S_LOGO 40
wait_until 10 logged 'zone1=type4/mode0/28' || fail "logo zone: $(vgpu log calls)"
screenshot "$shots/ledpage_zones.png"

# ---- the other kinds, for the eye: engine 1802, single colour, none --------
open_page pstates20
screenshot "$shots/ledpage_1802.png"
vgpu set gpu0.led.model 100 >/dev/null; vgpu set gpu0.led.variant 1 >/dev/null
press 12321; panel_wait_page 12321; press $LED_PAGE; panel_wait_page $LED_PAGE; sleep 0.5
[ "$(panel_text $VERSION)" = 1001 ] || fail "single colour version reads '$(panel_text $VERSION)'"
press $STILL; sleep 0.3
visible 12482 || fail "Still on 1001 shows no brightness slider"
vgpu mark >/dev/null
slider set 12482 200; sleep 0.5
expect_writes "1001 level 200" "W 92 60: 01" "W 92 6C: C8 C8 C8 64"
screenshot "$shots/ledpage_1001.png"
# An older firmware of the current controller (2.4): the updater would
# enable its Start, so the page offers the button.
vgpu set gpu0.led.model 240 >/dev/null; vgpu set gpu0.led.variant 6 >/dev/null
press 12321; panel_wait_page 12321; press $LED_PAGE; panel_wait_page $LED_PAGE; sleep 0.5
[ "$(panel_text $VERSION)" = 2406 ] || fail "2406 version reads '$(panel_text $VERSION)'"
visible $FIRMWARE || fail "F/W upgrade is not offered on 2406"
[ "$(panel_text $FIRMWARE)" = "F/W upgrade available" ] || fail "firmware button reads '$(panel_text $FIRMWARE)'"
screenshot "$shots/ledpage_2406.png"
vgpu set gpu0.led.kind none >/dev/null
press 12321; panel_wait_page 12321; press $LED_PAGE; panel_wait_page $LED_PAGE; sleep 0.5
visible $STILL && fail "a card without a controller offers Still"
[ $(( $(panel_state 12460) & 4 )) -ne 0 ] || fail "LED ONOFF is not pressed without a controller"
[ -z "$(panel_text $VERSION)" ] || fail "a card without a controller shows code '$(panel_text $VERSION)'"
visible $NO_CONTROLLER || fail "a card without a controller does not say so"
[ "$(panel_text $NO_CONTROLLER)" = "No lighting controller was found on this card" ] ||
  fail "the page says '$(panel_text $NO_CONTROLLER)'"
visible $VERSION && fail "an empty controller code is shown"
visible $FIRMWARE && fail "F/W upgrade offered without a controller"
screenshot "$shots/ledpage_none.png"
echo "PASS"
