#!/usr/bin/env bash
# "Mirvale.exe /P" end to end on the virtual card: without a panel it applies
# profile 2 itself and ends with 0; with a panel running, the panel applies it
# and the exit code says so; "/P 9", "/P x" and "/?" show their box, change
# nothing and end with 2 (0 for the usage); a GPU the machine lacks ends with 1.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
. "$SUITE_SOURCE/tests/remote/remote_lib.sh"

# ---- without a panel ---------------------------------------------------------
machine default
store_profiles
[ "$(graphics_offset)" = 0 ] || fail "the card starts with an offset"

code=$(expect_box remote_bad_profile.png /P 9)
[ "$code" = 2 ] || fail "/P 9 ended with $code"
code=$(expect_box remote_not_a_number.png /P x)
[ "$code" = 2 ] || fail "/P x ended with $code"
code=$(expect_box remote_usage.png '/?')
[ "$code" = 0 ] || fail "/? ended with $code"
[ "$(graphics_offset)" = 0 ] || fail "a bad command line reached the card"
[ "$(reg_get "$(gpu_key)" UserModeActive)" = 1 ] || fail "a bad command line changed the active profile"

code=$(run_panel_exe /P 2 /G2)
[ "$code" = 1 ] || fail "/P 2 /G2 on a one-GPU machine ended with $code"
[ "$(graphics_offset)" = 0 ] || fail "a missing GPU's request reached the card"

code=$(run_panel_exe /P 2)
[ "$code" = 0 ] || fail "/P 2 without a panel ended with $code: $(cat "$WORK/run.out")"
[ "$(graphics_offset)" = 120000 ] || fail "graphics offset after /P 2: $(graphics_offset)"
[ "$(memory_offset)" = 300000 ] || fail "memory offset after /P 2: $(memory_offset)"
[ "$(reg_get "$(gpu_key)" UserModeActive)" = 2 ] || fail "profile 2 is not the active one"
xdotool search --onlyvisible --name "^$BOX\$" >/dev/null 2>&1 && fail "the profile switch left a window"
echo "without a panel: /P 2 applied, bad arguments refused"

# ---- with a panel running ----------------------------------------------------
vgpu scenario default >/dev/null
reg_set "$(gpu_key)" UserModeActive 1
panel_start default
panel_wait_page 12322 30 || fail "the panel did not show its first page"
panel_wait_idle 30 || fail "the panel stayed busy"
[ "$(graphics_offset)" = 0 ] || fail "profile 1 left an offset"
vgpu mark >/dev/null

code=$(run_panel_exe /P 2)
[ "$code" = 0 ] || fail "/P 2 with a panel ended with $code: $(cat "$WORK/run.out")"
[ "$(graphics_offset)" = 120000 ] || fail "graphics offset after /P 2 to the panel: $(graphics_offset)"
[ "$(memory_offset)" = 300000 ] || fail "memory offset after /P 2 to the panel: $(memory_offset)"
kill -0 "$PANEL_PID" || fail "the panel ended"
[ $(( $(panel_state $PROFILE_BUTTON_2) & 4 )) = 4 ] || fail "the panel does not show profile 2 as chosen"
[ $(( $(panel_state $PROFILE_BUTTON_2) & 2 )) = 2 ] || fail "the profile buttons stayed disabled"

code=$(expect_box remote_bad_profile_panel.png /P 9)
[ "$code" = 2 ] || fail "/P 9 with a panel ended with $code"
code=$(run_panel_exe /P 1 /G3)
[ "$code" = 1 ] || fail "/P 1 /G3 with a panel ended with $code"
[ "$(graphics_offset)" = 120000 ] || fail "refused requests reached the card"
echo "with a panel: /P 2 applied by the panel, bad requests refused"

echo "PASS"
