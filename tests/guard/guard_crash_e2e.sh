#!/usr/bin/env bash
# The crash guard on the virtual card: the panel killed by its PID right
# after a Save of higher offsets; the next "/A" start leaves the card's
# offsets at 0, says so (tray balloon, the overclock page's notice) and
# offers them again; after a clean end a start applies them as before.
set -euo pipefail
. "$SUITE_SOURCE/tests/guard/guard_lib.sh"

S_GPU=12395 S_MEM=12396 SAVE=12416 NOTICE=12413 APPLY_AGAIN=12414
OC_PAGE=12322 TRAY_OPEN=12301 QUIT=12299
GRAPHICS=gpu0.vf.p126.offset_khz MEMORY=gpu0.vf.p130.offset_khz

panel_start default
settle
press $OC_PAGE
panel_wait_page $OC_PAGE 20
slider set $S_GPU 150
slider set $S_MEM 500
press $SAVE
wait_key $GRAPHICS 150000
wait_key $MEMORY 500000
[ "$(stored CrashGuardArmed)" = 1 ] || fail "a Save of higher offsets did not arm the guard"
[ "$(stored CrashGuardRun)" = 1 ] || fail "the run is not marked"
# Try before keep is off by default: no box asks.
! xdotool search --onlyvisible --name '^Keep these settings\?$' >/dev/null 2>&1 || fail "a trial box without the option"

# Killed: no clean end is written. The card keeps the offsets (no reboot).
kill -9 "$PANEL_PID"
wait_gone "$PANEL_PID"
restart_panel /A
panel_wait_idle 30
wait_key $GRAPHICS 0
wait_key $MEMORY 0
[ "$(stored CrashGuardHeld)" = 1 ] || fail "the offsets are not marked held"
[ "$(stored CrashGuardGpuClk)" = 150 ] && [ "$(stored CrashGuardMemClk)" = 500 ] ||
  fail "held offsets $(stored CrashGuardGpuClk) / $(stored CrashGuardMemClk), not 150 / 500"
[ "$(stored UserMode1CClkDelta2)" = 150 ] || fail "the profile lost its offset: $(stored UserMode1CClkDelta2)"
sleep 1
screenshot "$shots/guard_balloon.png"

# The overclock page says so and offers them again.
panel_command $TRAY_OPEN >/dev/null
press $OC_PAGE
panel_wait_page $OC_PAGE 20
settle
visible $NOTICE || fail "no notice on the overclock page"
visible $APPLY_AGAIN || fail "no Apply again button"
panel_text $NOTICE | grep -q '+150 / +500 MHz' || fail "notice reads '$(panel_text $NOTICE)'"
screenshot "$shots/guard_notice.png"
press $APPLY_AGAIN
wait_key $GRAPHICS 150000
wait_key $MEMORY 500000
settle
! visible $NOTICE || fail "the notice stays after Apply again"
[ "$(stored CrashGuardHeld)" = 0 ] || fail "still held after Apply again"
[ "$(stored CrashGuardArmed)" = 1 ] || fail "Apply again did not arm the guard"

# A clean end: the next start (after a reboot: offsets 0) applies them as before.
panel_command $QUIT >/dev/null
wait_gone "$PANEL_PID"
[ "$(stored CrashGuardRun)" = 0 ] && [ "$(stored CrashGuardArmed)" = 0 ] || fail "the clean end was not written"
vgpu reset >/dev/null
restart_panel /A
wait_key $GRAPHICS 150000
wait_key $MEMORY 500000
panel_wait_idle 30
[ "$(stored CrashGuardHeld)" = 0 ] || fail "held after a clean end"

# A run mark of another type is no clean end: killed after a raise, with the
# mark rewritten as REG_DWORD 1 (by hand or another tool), the next start
# holds the offsets back all the same.
panel_command $TRAY_OPEN >/dev/null
press $OC_PAGE
panel_wait_page $OC_PAGE 20
slider set $S_GPU 175
press $SAVE
wait_key $GRAPHICS 175000
settle
[ "$(stored UserMode1CClkDelta2)" = 175 ] || fail "the profile did not take the offset: $(stored UserMode1CClkDelta2)"
[ "$(stored CrashGuardArmed)" = 1 ] || fail "the second raise did not arm the guard"
kill -9 "$PANEL_PID"
wait_gone "$PANEL_PID"
"$WINE64" reg add "$APP_KEY" /v CrashGuardRun /t REG_DWORD /d 1 /f >/dev/null 2>&1 || fail "cannot retype the run mark"
restart_panel /A
panel_wait_idle 30
wait_key $GRAPHICS 0
[ "$(stored CrashGuardHeld)" = 1 ] || fail "a REG_DWORD run mark passed for a clean end"
[ "$(stored CrashGuardGpuClk)" = 175 ] || fail "held offset $(stored CrashGuardGpuClk), not 175"
echo "crash guard: OK"
