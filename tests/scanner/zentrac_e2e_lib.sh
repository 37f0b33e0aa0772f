# Sourced by zentrac's end-to-end tests: a machine of our own on the virtual
# card, a virtual display, the stand-in panel window, zentrac under Wine.
#
#   zentrac_begin                 work folder, machine (scenario "default"), display
#   vgpu ARGS...                  vgpuctl on this test's machine
#   launch VAR EXE [ARGS]         starts EXE under Wine, its PID into VAR; ended at exit
#   start_standin                 the stand-in "Kestrovan" panel; its log is $PANEL_LOG
#   texts TITLE                   "<class>|<text>" of a window and its controls
#   wait_texts TITLE PATTERN [S]  waits until texts TITLE match PATTERN; prints them
#   progress                      the scan window's progress bar position
#   press TITLE KEY               real key press into the window titled TITLE
#   wait_exit PID [S]             waits until the program has ended
#   check_panel_told              the stand-in got 12310, then 2048 with 0x10202
# The about test also posts messages with $ZENTRAC_POST_MESSAGE.
. "$SUITE_SOURCE/tests/e2e/lib.sh"

ZENTRAC=$SUITE_OUT/dist/zentrac.exe
WINDOW_TEXT=${ZENTRAC_WINDOW_TEXT:?}
STANDIN=${ZENTRAC_STANDIN:?}
SHOTS=$SUITE_OUT/screens/zentrac
SCANNING='Zentrac - Scanning...'
STOPPING='Zentrac - terminate the procress, please waiting...'
WORK=
mkdir -p "$SHOTS"

fail() { echo "FAIL: $*"; exit 1; }

winpath() { local p=$1; echo "Z:${p//\//\\}"; }

zentrac_begin()
{
  WORK=$(mktemp -d /tmp/zentrac-e2e.XXXXXX)
  export VGPU_SCENARIOS VGPU_STATE
  VGPU_SCENARIOS=$(winpath "$SUITE_OUT/sim/scenarios")
  VGPU_STATE=$(winpath "$WORK/machine.state")
  PANEL_LOG=$WORK/panel.log
  : >"$PANEL_LOG"
  vdisplay_start || fail "no virtual display"
  trap end_launched EXIT
  set -E
  trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
  vgpu scenario default >/dev/null
}

vgpu() { "$WINE64" "$SUITE_OUT/sim/vgpuctl.exe" "$@" </dev/null 2>&1 | tr -d '\r'; }

start_standin()
{
  launch STANDIN_PID "$STANDIN" "$(winpath "$PANEL_LOG")"
  wait_window Kestrovan 30 >/dev/null || fail "the stand-in panel did not open"
}


progress() { texts "$SCANNING" | sed -n 's/^msctls_progress32|//p'; }

# Real input (XTEST) to the window titled $1 once it has the focus.
press() { key_to_window "$@"; }

wait_exit()
{
  local pid=$1 seconds=${2:-20} i
  for i in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    sleep 0.1
  done
  return 1
}

visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

check_panel_told()
{
  local expected
  expected=$(printf 'command 12310\nmessage 2048 0 0x10202')
  [ "$(cat "$PANEL_LOG")" = "$expected" ] || fail "the panel got: $(cat "$PANEL_LOG")"
}
