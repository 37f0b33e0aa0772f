#!/usr/bin/env bash
# Sleep and session end while the panel runs. Resume writes the stored
# lighting again (the controller lost it in the sleep); a logoff puts a
# first-model controller on its end-of-session colour and a cancelled logoff
# gives the user's lighting back. No notice changes a stored setting and
# none raises a window.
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
led_is() { [ "$(vgpu get "gpu0.led.$1")" = "$2" ]; }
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
# The logoff goes through: nothing stored changes on the way out but the
# run's end mark (a session end is a clean end, no crash).
[ "$(panelmsg queryend)" = 1 ] || fail "the second logoff is refused"
[ "$(panelmsg endsession 1)" = 0 ] || fail "WM_ENDSESSION is not answered 0"
[ "$(stored CrashGuardRun)" = 0 ] || fail "the session end is not marked as a clean end: '$(stored CrashGuardRun)'"
stored_all >"$work/after"
diff -u <(grep -v CrashGuardRun "$work/before") <(grep -v CrashGuardRun "$work/after") >&2 ||
  fail "the session end changed stored settings"
expect_no_new_window "session end"
panel_alive "after the session notices"
echo PASS
