#!/usr/bin/env bash
# Sleep, session end and GPUs coming and going while the panel runs. Resume
# writes the stored lighting again (the controller lost it in the sleep);
# a logoff puts a first-model controller on its end-of-session colour and a
# cancelled logoff gives the user's lighting back; a GPU leaving and coming
# back leaves the panel running, silent, its settings as stored, and its
# readings follow the card again. No notice changes a stored setting.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
. "$SUITE_SOURCE/tests/faults/faults_lib.sh"
shots=$SUITE_OUT/screens
work=$(mktemp -d /tmp/faults-power.XXXXXX)
cleanup() { panel_stop; vdisplay_stop; rm -rf "$work"; }
trap cleanup EXIT
vdisplay_start

OC_PAGE=12322 SETTING_PAGE=12321 LED_PAGE=12325 CYCLE=12466 STILL=12462 LEVEL=12482
TEMP_GADGET=12338
wait_until() {   # wait_until SECONDS COMMAND...
  local seconds=$1 i; shift
  for i in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
led_is() { [ "$(vgpu get "gpu0.led.$1")" = "$2" ]; }
gadget_reads() { [ "$(panel_text $TEMP_GADGET)" = "GPU TEMP: $1 'C" ]; }
show_page() { press "$1"; panel_wait_page "$1"; }

# ---- sleep and resume -----------------------------------------------------
panel_start default
panel_wait_page $OC_PAGE 20
settle
show_page $LED_PAGE
press $CYCLE
settle
effect=$(vgpu get gpu0.led.effect)
windows_baseline
stored_all >"$work/before"
[ "$(panelmsg suspend)" = 1 ] || fail "suspend is not answered TRUE"
# The controller restarts in the sleep and forgets what the panel set.
vgpu set gpu0.led.power_cycle 1 >/dev/null
[ "$(vgpu get gpu0.led.effect)" != "$effect" ] || fail "the power cycle kept the effect: the test shows nothing"
[ "$(panelmsg resume)" = 1 ] || fail "resume is not answered TRUE"
wait_until 5 led_is effect "$effect" || fail "resume did not write the lighting again: $(vgpu get gpu0.led.effect), want $effect"
stored_all >"$work/after"
diff -u "$work/before" "$work/after" >&2 || fail "sleep and resume changed stored settings"
expect_no_new_window "sleep and resume"
panel_alive "after resume"

# ---- session end on a first-model controller --------------------------------
vgpu set gpu0.led.model 100 >/dev/null
vgpu set gpu0.led.variant 1 >/dev/null
# The lighting page identifies the controller again when it shows.
show_page $SETTING_PAGE
show_page $LED_PAGE
[ "$(panel_text 12532)" = 1001 ] || fail "the page did not find controller 1001: '$(panel_text 12532)'"
press $STILL
slider set $LEVEL 50
wait_until 5 led_is colour.a "50,50,50,100" || fail "Still at level 50 reads $(vgpu get gpu0.led.colour.a)"
stored_all >"$work/before"
[ "$(panelmsg queryend)" = 1 ] || fail "the panel does not let the session end"
led_is colour.a "200,200,200,100" || fail "the end-of-session colour is $(vgpu get gpu0.led.colour.a)"
# The logoff is cancelled (another program refused it): the user's lighting again.
[ "$(panelmsg endsession 0)" = 0 ] || fail "WM_ENDSESSION is not answered 0"
wait_until 5 led_is colour.a "50,50,50,100" || fail "a cancelled logoff left the lighting on $(vgpu get gpu0.led.colour.a)"
# The logoff goes through: nothing stored changes on the way out.
[ "$(panelmsg queryend)" = 1 ] || fail "the second logoff is refused"
[ "$(panelmsg endsession 1)" = 0 ] || fail "WM_ENDSESSION is not answered 0"
stored_all >"$work/after"
diff -u "$work/before" "$work/after" >&2 || fail "the session end changed stored settings"
expect_no_new_window "session end"
panel_alive "after the session notices"
panel_stop

# ---- a second GPU going and coming back -------------------------------------
panel_start multi
panel_wait_page $OC_PAGE 20
settle
vgpu set gpu1.temp 39 >/dev/null
panel_command 12640   # the GPU menu's second card
wait_until 10 gadget_reads 39 || fail "the second card is not selected: '$(panel_text $TEMP_GADGET)'"
settle
windows_baseline
stored_all >"$work/before"
vgpu set gpus 1 >/dev/null
# The user goes on while the card is away: pages refresh, timers run.
for page in $SETTING_PAGE 12324 $LED_PAGE 12326 12327 $OC_PAGE; do show_page $page; done
sleep 6   # one fan-curve period and two readings periods without the card
panel_alive "with the second GPU gone"
expect_no_new_window "second GPU gone"
stored_all >"$work/during"
diff -u "$work/before" "$work/during" >&2 || fail "settings changed while the second GPU was away"
screenshot "$shots/faults_gpu_gone.png"
vgpu set gpus 3 >/dev/null
vgpu set gpu1.temp 52 >/dev/null
wait_until 10 gadget_reads 52 || fail "the readings did not follow the second card back: '$(panel_text $TEMP_GADGET)'"
panel_command 12639   # back to the first card
vgpu set gpu0.temp 47 >/dev/null
wait_until 10 gadget_reads 47 || fail "the first card: '$(panel_text $TEMP_GADGET)'"
panel_alive "after the second GPU came back"
expect_no_new_window "second GPU back"
panel_stop

# ---- a second GPU appearing -----------------------------------------------------
panel_start default
panel_wait_page $OC_PAGE 20
settle
windows_baseline
stored_all >"$work/before"
vgpu set gpus 2 >/dev/null
vgpu set gpu1.copy_from 0 >/dev/null
vgpu set gpu0.temp 44 >/dev/null
wait_until 10 gadget_reads 44 || fail "the first card's readings with a new GPU beside it: '$(panel_text $TEMP_GADGET)'"
show_page 12327
show_page $OC_PAGE
panel_alive "with a new GPU"
expect_no_new_window "new GPU"
stored_all >"$work/after"
diff -u "$work/before" "$work/after" >&2 || fail "a new GPU changed stored settings"
echo PASS
