#!/usr/bin/env bash
# A profile applied while the panel sits in the tray leaves the user's
# program in front: a hot key (real keys) and "Mirvale.exe /P n" sent to the
# running panel, with another program in the foreground. No wait box and no
# panel window shows; the result comes as a tray balloon.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
. "$SUITE_SOURCE/tests/remote/remote_lib.sh"

USER_PROGRAM="Hello from Wine"
# "FOREGROUND TITLE|N" as Wine holds them: N visible windows of the panel.
probe() { "$WINE64" "$SUITE_OUT/tools/foreground_probe.exe" 2>/dev/null | tr -d '\r'; }

machine default
store_profiles
reg_set "$APP_KEY" ProfileHotkeys 1
panel_start default
panel_wait_page 12322 30 || fail "the panel did not show its first page"
panel_wait_idle 30 || fail "the start's apply did not end"
# The user closes the panel to the tray (its Close button) and plays.
for i in $(seq 100); do panel_press 12315 && break; sleep 0.1; done
wait_until 10 eval '! xdotool search --onlyvisible --name "^Kestrovan\$" >/dev/null 2>&1' ||
  fail "the panel did not go to the tray"
launch hello "$SUITE_OUT/tools/hello_window.exe"
focus_window "$USER_PROGRAM" || fail "the user's program cannot take the foreground"
front=$(xdotool getactivewindow)
baseline=$(xdotool search --onlyvisible --name '.' 2>/dev/null | sort || true)
# Windows on the screen that were not there before the applies.
new_windows() {
  local id
  for id in $(comm -13 <(echo "$baseline") <(xdotool search --onlyvisible --name '.' 2>/dev/null | sort || true)); do
    echo "'$(xdotool getwindowname "$id" 2>/dev/null || true)'"
  done
}
[ "$(xdotool getwindowname "$front")" = "$USER_PROGRAM" ] || fail "the foreground is $(xdotool getwindowname "$front")"
[ "$(probe)" = "$USER_PROGRAM|0" ] || fail "before the applies Wine holds: $(probe)"

# The foreground stays with the user's program while PROFILE's offsets
# reach the card and for two seconds after (the wait box would have run).
keeps_front() {
  local what=$1 offset=$2 i done_at=0 now
  for i in $(seq 100); do
    now=$(xdotool getactivewindow 2>/dev/null || echo none)
    [ "$now" = "$front" ] || fail "$what: the foreground went to '$(xdotool getwindowname "$now" 2>/dev/null || echo "$now")'"
    [ -z "$(new_windows)" ] || fail "$what: a window showed: $(new_windows)"
    held=$(probe)
    [ "$held" = "$USER_PROGRAM|0" ] || fail "$what: Wine holds foreground|panel windows = $held"
    if [ "$done_at" = 0 ] && [ "$(graphics_offset)" = "$offset" ]; then done_at=$i; fi
    [ "$done_at" != 0 ] && [ $((i - done_at)) -ge 10 ] && return 0
    sleep 0.05
  done
  fail "$what: the offset reads $(graphics_offset), not $offset"
}

# ---- a hot key from the keyboard -----------------------------------------------
xdotool key ctrl+alt+2
keeps_front "Ctrl+Alt+2" 120000
[ "$(reg_get "$(gpu_key)" UserModeActive)" = 2 ] || fail "Ctrl+Alt+2 did not make profile 2 active"
screenshot "$shots/remote_tray_hotkey.png"
echo "ok: a hot key applies profile 2 and the user's program keeps the foreground"

# ---- "/P 1" to the running panel ----------------------------------------------------
code=$(run_panel_exe /P 1)
[ "$code" = 0 ] || fail "/P 1 to the panel ended with $code: $(cat "$WORK/run.out")"
keeps_front "/P 1" 0
[ "$(reg_get "$(gpu_key)" UserModeActive)" = 1 ] || fail "/P 1 did not make profile 1 active"
echo "ok: /P 1 applies profile 1 and the user's program keeps the foreground"

# The panel still works when the user opens it: its buttons were given back.
panel_command 12301
panel_wait_page 12322 20 || fail "Open from the tray shows no page"
[ $(( $(panel_state $PROFILE_BUTTON_2) & 2 )) = 2 ] || fail "the profile buttons stayed disabled"
echo PASS
