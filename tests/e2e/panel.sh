# Sourced after lib.sh by end-to-end tests of the panel: Mirvale.exe on a
# virtual card of the test's own, with its test channel on, driven and read
# as a user's clicks would. The shipped Mirvale.exe has no test channel: the
# panel started is its test twin (panel_exe_under_test), in PANEL_EXE's place.
#
#   panel_start [SCENARIO] [ARGS]  own machine (scenario, default "default"),
#                                  Mirvale.exe ARGS; waits until the channel answers.
#                                  PANEL_KEYS="gpu0.kind=1 gpu0.arch=0x170" sets
#                                  machine keys after the scenario, before the start
#   panel_stop                     ends the panel (by PID) and removes the machine
#   vgpu ARGS                      vgpuctl.exe on the test's machine
#   panel_press ID                 presses a control (main window or any page)
#   panel_command ID               a menu command to the main window (12299 Quit)
#   panel_text ID                  the control's text
#   panel_rect ID                  the control's client area on the screen: L T R B
#   panel_state ID                 bits: 1 visible, 2 enabled, 4 checked
#   panel_busy                     the busy count
#   panel_page                     button ID of the visible page, 0 for none
#   panel_wait_idle [SECS]         until the busy count is 0
#   panel_wait_page ID [SECS]      until page ID is the visible one
#   panel_wait_text ID PATTERN [SECS]  until the control's text matches (grep -E)
#   wait_key KEY VALUE [SECS]      until the virtual card's key reads VALUE (fails otherwise)
#   panel_wait_quit [SECS]         until the panel's process has ended (after a Quit)
#
# and the page tests' own words (they define fail):
#   press ID                       panel_press once the panel takes clicks again
#   settle                         until the busy period is over and the wait box has let go
#   slider set ID POS | get ID     ocslider.exe: moves or reads a slider
#   visible ID | checked ID        true when the control is shown | checked
#   stored NAME                    a stored text value, program-wide or of the first
#                                  GPU key; empty when missing
PANEL_PID=
PANEL_WORK=
PANEL_EXE=${PANEL_EXE:-$SUITE_OUT/dist/Mirvale.exe}   # a copy elsewhere may carry its own UI/
PANELCTL=$SUITE_OUT/tools/panelctl.exe
OCSLIDER=$SUITE_OUT/tools/ocslider.exe
APP_KEY='HKCU\Software\Dravenor\Mirvale'

_panel_winpath() { local p=$1; echo "Z:${p//\//\\}"; }

# panel_exe_under_test EXE: the test twin to start for the panel EXE. For the
# shipped one in dist/, build/testpanel/Mirvale.exe (beside links to dist/'s
# skin and companion programs); for a test's own copy elsewhere, the twin
# copied over that copy, so it keeps the copy's folder, skin and name.
panel_exe_under_test()
{
  local exe=$1 twin=$SUITE_OUT/testpanel/Mirvale.exe
  if [ "$(cd "$(dirname "$exe")" && pwd -P)" = "$(cd "$SUITE_OUT/dist" && pwd -P)" ]; then
    echo "$twin"
    return 0
  fi
  cmp -s "$twin" "$exe" || cp "$twin" "$exe" || return 1
  echo "$exe"
}

vgpu()
{
  # A reading is asked again when it comes back empty: under load a Wine
  # start now and then fails without a word, and an empty answer would
  # read as a value (or break the arithmetic on it).
  if [ "${1:-}" = get ]; then
    local out i
    for i in 1 2 3; do
      out=$("$WINE64" "$SUITE_OUT/sim/vgpuctl.exe" "$@" 2>/dev/null | tr -d '\r')
      [ -n "$out" ] && break
      sleep 0.2
    done
    [ -z "$out" ] || printf '%s\n' "$out"
    return 0
  fi
  "$WINE64" "$SUITE_OUT/sim/vgpuctl.exe" "$@" 2>/dev/null | tr -d '\r'
}

panel_start()
{
  local scenario=${1:-default} i
  [ $# -gt 0 ] && shift
  if [ ! -f "$WINEPREFIX/drive_c/windows/system32/nvapi64.dll" ]; then
    VGPU_TIME=freeze bash "$SUITE_OUT/sim/vgpu-install.sh" install default >/dev/null
  fi
  PANEL_WORK=$(mktemp -d /tmp/panel-e2e.XXXXXX)
  export VGPU_STATE
  VGPU_STATE=$(_panel_winpath "$PANEL_WORK/machine.state")
  vgpu scenario "$scenario" >/dev/null || { echo "panel_start: no scenario $scenario" >&2; return 1; }
  local kv
  for kv in ${PANEL_KEYS:-}; do
    vgpu set "${kv%%=*}" "${kv#*=}" >/dev/null || { echo "panel_start: cannot set $kv" >&2; return 1; }
  done
  local exe
  exe=$(panel_exe_under_test "$PANEL_EXE") || { echo "panel_start: no test twin for $PANEL_EXE" >&2; return 1; }
  PANEL_PID=$(MIRVALE_TEST_CHANNEL=1 wine_start "$exe" "$@")
  for i in $(seq 300); do
    if "$WINE64" "$PANELCTL" ping >/dev/null 2>&1; then return 0; fi
    kill -0 "$PANEL_PID" 2>/dev/null || { echo "panel_start: Mirvale.exe ended" >&2; return 1; }
    sleep 0.1
  done
  echo "panel_start: the panel did not answer in 30 s" >&2
  return 1
}

panel_stop()
{
  [ -n "$PANEL_PID" ] && end_pid "$PANEL_PID"
  PANEL_PID=
  [ -n "$PANEL_WORK" ] && rm -rf "$PANEL_WORK"
  PANEL_WORK=
  return 0
}

panel_ctl() { "$WINE64" "$PANELCTL" "$@" 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }
panel_press() { panel_ctl press "$1"; }
panel_command() { panel_ctl command "$1"; }
panel_text() { panel_ctl text "$1"; }
panel_rect() { panel_ctl rect "$1"; }
panel_state() { panel_ctl state "$1"; }
panel_busy() { panel_ctl busy; }
panel_page() { panel_ctl page; }

panel_wait_idle()
{
  local seconds=${1:-20} i
  for i in $(seq $((seconds * 10))); do
    [ "$(panel_busy)" = 0 ] && return 0
    sleep 0.1
  done
  echo "panel_wait_idle: still busy after ${seconds}s" >&2
  return 1
}

# wait_until SECONDS COMMAND...: true as soon as COMMAND succeeds (tried
# every tenth of a second), false after SECONDS.
wait_until()
{
  local seconds=$1 i; shift
  for i in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}

panel_wait_page()
{
  local page=$1 seconds=${2:-10} i
  for i in $(seq $((seconds * 10))); do
    [ "$(panel_page)" = "$page" ] && return 0
    sleep 0.1
  done
  echo "panel_wait_page: page $(panel_page) is visible, not $page" >&2
  return 1
}

panel_wait_text()
{
  local id=$1 pattern=$2 seconds=${3:-10} i
  for i in $(seq $((seconds * 10))); do
    panel_text "$id" | grep -Eq -- "$pattern" && return 0
    sleep 0.1
  done
  echo "panel_wait_text: control $id reads '$(panel_text "$id")', not /$pattern/" >&2
  return 1
}

# wait_key KEY VALUE [SECS]: until the virtual card's key reads VALUE.
wait_key() {
  local i
  for i in $(seq $(( ${3:-20} * 10 ))); do
    [ "$(vgpu get "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$1 reads $(vgpu get "$1"), not $2"
}

panel_wait_quit()
{
  local seconds=${1:-30}
  wait_until "$seconds" bash -c '! kill -0 "$0" 2>/dev/null' "$PANEL_PID" && return 0
  echo "panel_wait_quit: the panel still runs after ${seconds}s" >&2
  return 1
}

# The wait box lets the panel go a moment after a busy period.
press()
{
  local i
  for i in $(seq 100); do
    panel_press "$1" && return 0
    sleep 0.1
  done
  fail "control $1 could not be pressed"
}

settle() { panel_wait_idle 30; sleep 1; }
slider() { "$WINE64" "$OCSLIDER" "$@" 2>/dev/null | tr -d '\r'; }
visible() { [ $(( $(panel_state "$1") & 1 )) -ne 0 ]; }
checked() { [ $(( $(panel_state "$1") & 4 )) -ne 0 ]; }

stored()
{
  "$WINE64" reg query "$APP_KEY" /s 2>/dev/null | tr -d '\r' |
    awk -v name="$1" '$1 == name && $2 == "REG_SZ" { print $3; exit }'
}
