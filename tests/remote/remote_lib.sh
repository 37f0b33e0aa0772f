# Sourced by the end-to-end tests of profiles from outside the panel (after
# tests/e2e/lib.sh and panel.sh): the test's machine and display, the first
# card's settings key, two stored profiles, and Mirvale.exe run as a script
# would run it.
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

fail() { echo "FAIL: $*" >&2; exit 1; }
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

