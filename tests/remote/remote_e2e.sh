#!/usr/bin/env bash
# Profiles from outside the panel, end to end on the virtual card:
#   "Mirvale.exe /P 2" without a panel applies profile 2 itself and ends
#   with 0; with a panel running, the panel applies it and the exit code
#   says so; "/P 9", "/P x" and "/?" show their box, change nothing and end
#   with 2 (0 for the usage); a GPU the machine lacks ends with 1.
#   The readings log from the tray menu's item: a file chosen in the save
#   box, a header and rows every tick, stopped by the same item.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
shots=$SUITE_OUT/screens
WORK=$(mktemp -d /tmp/remote-e2e.XXXXXX)
APP_KEY='HKCU\Software\Dravenor\Mirvale'
BOX='Kestrovan profile switch'
TRAY_READINGS_LOG=12298
PROFILE_BUTTON_2=12331
mkdir -p "$shots"

cleanup() {
  panel_stop
  end_launched
}
trap cleanup EXIT
vdisplay_start

fail() { echo "FAIL: $*"; exit 1; }
reg_set() { "$WINE64" reg add "$1" /v "$2" /t REG_SZ /d "$3" /f >/dev/null 2>&1 || fail "reg add $2"; }
reg_get() {
  "$WINE64" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n {print $3}'
}
graphics_offset() { vgpu get gpu0.vf.p126.offset_khz; }
memory_offset() { vgpu get gpu0.vf.p130.offset_khz; }

# The machine of this test, as panel_start makes it, for runs without a panel.
machine() {
  if [ ! -f "$WINEPREFIX/drive_c/windows/system32/nvapi64.dll" ]; then
    VGPU_TIME=freeze bash "$SUITE_OUT/sim/vgpu-install.sh" install default >/dev/null
  fi
  export VGPU_STATE
  VGPU_STATE=$(_panel_winpath "$WORK/machine.state")
  vgpu scenario "${1:-default}" >/dev/null || fail "no scenario"
}

# The first card's settings key: vendor, device, subsystem vendor, subsystem
# device, then its index.
gpu_key() {
  local device subsystem
  device=$(printf '%08X' "$(vgpu get gpu0.pci.device)")
  subsystem=$(printf '%08X' "$(vgpu get gpu0.pci.subsystem)")
  echo "$APP_KEY\\${device:4:4}${device:0:4}${subsystem:4:4}${subsystem:0:4}\\0"
}

# Profile 2 with offsets of its own; profile 1 active.
store_profiles() {
  local key; key=$(gpu_key)
  reg_set "$key" UserModeActive 1
  reg_set "$key" UserMode2CClkDelta2 120
  reg_set "$key" UserMode2MClkDelta2 300
  reg_set "$key" UserMode1CClkDelta2 0
  reg_set "$key" UserMode1MClkDelta2 0
  reg_set "$APP_KEY" Interval 1
}

# Runs Mirvale.exe ARGS in the foreground; prints its exit code.
run_panel_exe() {
  local code=0
  "$WINE64" "$PANEL_EXE" "$@" >"$WORK/run.out" 2>&1 </dev/null || code=$?
  echo "$code"
}

# Runs ARGS, which must show the profile switch's box: screenshot, close it.
# A start that Wine fails under load (ended, no box) is tried once more.
expect_box() {
  local shot=$1; shift
  local pid id= code=0 attempt i
  for attempt in 1 2; do
    "$WINE64" "$PANEL_EXE" "$@" >"$WORK/run.out" 2>&1 </dev/null &
    pid=$!
    for i in $(seq 300); do
      id=$(xdotool search --onlyvisible --name "^$BOX\$" 2>/dev/null | head -n 1 || true)
      [ -n "$id" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$id" ] && break
    kill -0 "$pid" 2>/dev/null && { screenshot "$shots/remote_no_box.png"; fail "no box for $*"; }
    wait "$pid" || true
    echo "expect_box: $* ended without its box ($(cat "$WORK/run.out")); trying once more" >&2
  done
  [ -n "$id" ] || fail "no box for $*"
  sleep 0.5
  screenshot "$shots/$shot"
  # Real key presses (a key sent to a window stays half pressed for Wine).
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  xdotool key Return
  wait "$pid" || code=$?
  echo "$code"
}

# ---- without a panel ---------------------------------------------------------
machine default
store_profiles
[ "$(graphics_offset)" = 0 ] || fail "the card starts with an offset"

code=$(expect_box remote_bad_profile.png /P 9)
[ "$code" = 2 ] || fail "/P 9 ended with $code"
code=$(expect_box remote_not_a_number.png /P x)
[ "$code" = 2 ] || fail "/P x ended with $code"
code=$(expect_box remote_usage.png /?)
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

# ---- the readings log from the tray menu -------------------------------------
log_win="Z:${WORK//\//\\}\\readings.csv"
panel_command $TRAY_READINGS_LOG >/dev/null
box=$(wait_window 'Readings log' 30) || fail "no save box for the readings log"
sleep 0.5
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool type --delay 20 "$log_win"
xdotool key Return
for i in $(seq 100); do
  [ -f "$WORK/readings.csv" ] && [ "$(wc -l <"$WORK/readings.csv")" -ge 4 ] && break
  sleep 0.2
done
[ -f "$WORK/readings.csv" ] || fail "no log file"
head -n 1 "$WORK/readings.csv" | grep -q '^Time,GPU,GPU CLK (MHz),' || fail "log header: $(head -n 1 "$WORK/readings.csv")"
rows=$(($(wc -l <"$WORK/readings.csv") - 1))
[ "$rows" -ge 3 ] || fail "the log has $rows rows"
sed -n 2p "$WORK/readings.csv" | grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2},1(,-?[0-9]+){20}$' ||
  fail "log row: $(sed -n 2p "$WORK/readings.csv")"
panel_press 12326 >/dev/null
panel_wait_page 12326 || fail "status page not shown"
panel_wait_text 12637 'STOP LOG' 10 || fail "the status page's button does not show the running log"
screenshot "$shots/remote_status_log_running.png"
panel_command $TRAY_READINGS_LOG >/dev/null
panel_wait_text 12637 'LOG READINGS' 10 || fail "the status page's button still shows a log"
stopped=$(wc -l <"$WORK/readings.csv")
sleep 2.5
[ "$(wc -l <"$WORK/readings.csv")" = "$stopped" ] || fail "the log grew after it was stopped"
echo "readings log: $rows rows, stopped"

# ---- the profile hot keys ----------------------------------------------------
panel_press 12321 >/dev/null
panel_wait_page 12321 || fail "settings page not shown"
read -r l t r b <<<"$(panel_rect 12396)"
[ -n "$b" ] || fail "no hot-key check box"
xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
for i in $(seq 50); do [ "$(reg_get "$APP_KEY" ProfileHotkeys)" = 1 ] && break; sleep 0.1; done
[ "$(reg_get "$APP_KEY" ProfileHotkeys)" = 1 ] || fail "the hot-key option was not stored"
screenshot "$shots/remote_settings_hotkeys.png"
# Ctrl+Alt+1 from the keyboard: profile 1, without offsets.
xdotool key ctrl+alt+1
for i in $(seq 100); do [ "$(graphics_offset)" = 0 ] && break; sleep 0.1; done
[ "$(graphics_offset)" = 0 ] || fail "Ctrl+Alt+1 did not apply profile 1"
[ "$(reg_get "$(gpu_key)" UserModeActive)" = 1 ] || fail "Ctrl+Alt+1 did not make profile 1 active"
echo "hot keys: Ctrl+Alt+1 applied profile 1"
echo "PASS"
