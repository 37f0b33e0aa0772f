#!/usr/bin/env bash
# The panel ends while a save to the lighting controller's flash runs: by
# Quit, and by the end of the Windows session (after which Windows ends the
# process without a close). Either way every byte of the save sequence
# reaches the controller before the driver is unloaded: a write after the
# unload never reaches the card, so the log would hold fewer than eight.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
. "$SUITE_SOURCE/tests/faults/faults_lib.sh"
cleanup() { panel_stop; vdisplay_stop; }
trap cleanup EXIT
vdisplay_start

LED_PAGE=12325 POWER_ON=12479 QUIT=12299

# The save sequence's writes to register 0xFB that the controller took.
save_writes() { vgpu log i2c | grep -c ' write reg=FB .*status=0' || true; }
panel_ended() { ! kill -0 "$PANEL_PID" 2>/dev/null; }
start_save() {
  panel_start default
  panel_wait_page 12322 20
  settle
  press $LED_PAGE
  panel_wait_page $LED_PAGE
  settle
  vgpu mark >/dev/null
  press $POWER_ON
  # The worker has begun: its first byte is on the bus.
  wait_until 10 [ "$(save_writes)" -ge 1 ] || fail "the save did not start"
}

# ---- Quit right after the save began ------------------------------------------
start_save
panel_command $QUIT
wait_until 30 panel_ended || fail "the panel did not end after Quit"
[ "$(save_writes)" = 8 ] || fail "Quit cut the save short: $(save_writes) of 8 bytes reached 0xFB
$(vgpu log i2c)"
[ "$(vgpu get gpu0.led.saves)" = 1 ] || fail "the controller stored $(vgpu get gpu0.led.saves) saves"
echo "ok: Quit waits for the save to the flash"
panel_stop

# ---- the session ends right after the save began --------------------------------
start_save
[ "$(panelmsg queryend)" = 1 ] || fail "the panel does not let the session end"
# Windows may end the process as soon as WM_ENDSESSION returns.
[ "$(panelmsg endsession 1)" = 0 ] || fail "WM_ENDSESSION is not answered 0"
[ "$(save_writes)" = 8 ] || fail "the session end cut the save short: $(save_writes) of 8 bytes"
[ "$(vgpu get gpu0.led.saves)" = 1 ] || fail "the controller stored $(vgpu get gpu0.led.saves) saves"
echo "ok: the end of the session waits for the save to the flash"
panel_alive "after the session end"
echo PASS
