#!/usr/bin/env bash
# The driver failing while the panel runs: the lighting controller stops
# answering during the lighting tick, then the whole driver goes away
# (driver.present 0 after the start: every call answers "no device") while
# the user walks the pages and presses Save. The panel goes on without a
# window of its own, keeps every stored setting, and once the driver
# answers again its readings, pages and lighting follow the card again.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
. "$SUITE_SOURCE/tests/faults/faults_lib.sh"
shots=$SUITE_OUT/screens
work=$(mktemp -d /tmp/faults-gone.XXXXXX)
cleanup() { panel_stop; vdisplay_stop; rm -rf "$work"; }
trap cleanup EXIT
vdisplay_start

OC_PAGE=12322 LED_PAGE=12325 RAINBOW=12463 SAVE=12416
# Transfers to the controller since the mark that succeeded / failed.
i2c_ok() { vgpu log i2c | grep -c 'addr=0x92 write.*status=0$' || true; }
i2c_failed() { vgpu log i2c | grep -c 'addr=0x92 .*fault=' || true; }
more_than() { [ "$("$1")" -gt "$2" ]; }

panel_start default
panel_wait_page $OC_PAGE 20
settle
# Rainbow: the lighting tick writes the controller every 200 ms.
press $LED_PAGE
panel_wait_page $LED_PAGE
press $RAINBOW
settle
windows_baseline

# ---- the controller stops answering during the lighting tick ---------------
vgpu mark >/dev/null
vgpu fault i2c address 0x92 >/dev/null
wait_until 10 more_than i2c_failed 5 || fail "the lighting tick stopped trying: $(i2c_failed) faults"
vgpu fault i2c off >/dev/null
vgpu mark >/dev/null
wait_until 10 more_than i2c_ok 5 || fail "the lighting tick did not come back: $(vgpu log i2c | tail -n 3)"
panel_alive "after the I2C faults"
expect_no_new_window "I2C faults"
[ "$(stored LedCtrlMode)" = "$(stored UserMode1LedCtrlMode)" ] || fail "the lighting mode changed its stored value"

# ---- the driver goes away ----------------------------------------------------
press $OC_PAGE
panel_wait_page $OC_PAGE
settle
# The profile holds values other than the card's defaults, which a save from
# failed readings would overwrite.
slider set 12395 100
slider set 12397 10
press $SAVE
settle
[ "$(stored UserMode1CClkDelta2)" = 100 ] || fail "the graphics offset was not stored: '$(stored UserMode1CClkDelta2)'"
windows_baseline
stored_all >"$work/before"
oc_power=$(panel_text 12406)
vgpu set driver.present 0 >/dev/null
vgpu mark >/dev/null
# The user walks every page and presses Save meanwhile.
for page in 12321 12324 12325 12326 12327 $OC_PAGE; do
  press $page
  panel_wait_page $page
done
press $SAVE
settle
# The absence lasts long enough for the readings (3 s) and fan-curve (5 s)
# timers to run twice: the stimulus is time, not a condition to wait for.
sleep 11
panel_alive "without a driver"
expect_no_new_window "without a driver"
screenshot "$shots/faults_driver_gone.png"
stored_all >"$work/during"
diff -u "$work/before" "$work/during" >&2 || fail "settings changed while the driver was away"

# ---- the driver answers again ---------------------------------------------------
vgpu set driver.present 1 >/dev/null
vgpu set gpu0.temp 61 >/dev/null
wait_until 10 gadget_reads 61 || fail "the temperature gadget reads '$(panel_text $TEMP_GADGET)' once the driver is back"
press 12321
panel_wait_page 12321
press $OC_PAGE
panel_wait_page $OC_PAGE
[ "$(panel_text 12406)" = "$oc_power" ] || fail "the overclock page shows power '$(panel_text 12406)' once the driver is back"
vgpu mark >/dev/null
wait_until 10 more_than i2c_ok 5 || fail "the lighting tick did not come back after the driver"
# Save works again and reaches the card.
slider set 12400 110
press $SAVE
settle
[ "$(vgpu get gpu0.power.p0.target_pcm)" = 110000 ] || fail "Save after the driver came back: $(vgpu get gpu0.power.p0.target_pcm)"
[ "$(stored UserMode1PowerLimit)" = 110 ] || fail "the profile after the driver came back: $(stored UserMode1PowerLimit)"
expect_no_new_window "after the driver came back"
screenshot "$shots/faults_driver_back.png"
echo PASS
