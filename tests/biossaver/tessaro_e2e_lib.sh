# Sourced by Tessaro's end-to-end tests: a virtual machine of our own (state
# file and scenario folder), a virtual display, Tessaro under Wine, and the
# dialogs answered as a user would.
#
#   tessaro_begin SCENARIO_TEXT   work folder, machine, display
#   launch VAR EXE [ARGS]         starts EXE under Wine, its PID into VAR; ended at exit
#   winpath PATH                  the Windows (Z:) form of a Linux path
#   expected_rom INDEX FILE       the card's ROM as the stand-in reads it
#   texts TITLE                   "<class>|<text>" of a window and its controls
#   wait_texts TITLE PATTERN [S]  waits until texts TITLE match PATTERN; prints them
#   press TITLE KEY               sends a key to the window titled TITLE
#   wait_exit PID [S]             waits until the program has ended
#   temp_leftovers                our files in Wine's temporary folder
#   check_no_leftovers            fails when the test added any
. "$SUITE_SOURCE/tests/e2e/lib.sh"

TBIN=${TESSARO_TEST_BIN:?}
WINDOW_TEXT=$TBIN/window_text.exe
TESSARO=$SUITE_OUT/dist/Tessaro.exe
SHOTS=$SUITE_OUT/screens/tessaro
WORK=
mkdir -p "$SHOTS"

fail() { echo "FAIL: $*"; exit 1; }

winpath() { local p=$1; echo "Z:${p//\//\\}"; }

tessaro_begin()
{
  WORK=$(mktemp -d /tmp/tessaro-e2e.XXXXXX)
  mkdir -p "$WORK/scenarios" "$WORK/saved"
  printf '%s\n' "$1" >"$WORK/scenarios/default.scenario"
  # A missing state file is made from the "default" scenario of this folder.
  export VGPU_SCENARIOS VGPU_STATE
  VGPU_SCENARIOS=$(winpath "$WORK/scenarios")
  VGPU_STATE=$(winpath "$WORK/machine.state")
  vdisplay_start || fail "no virtual display"
  trap end_launched EXIT
  # Under set -e a failing command would otherwise end the test without a word.
  set -E
  trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
  # Only what appears from now on counts: a run killed earlier may have left its folder.
  LEFT_BEFORE=$(temp_leftovers)
}

expected_rom()
{
  "$WINE64" "$SUITE_OUT/sim/nvflash.exe" "--index=$1" --save "$(winpath "$2")" \
    --log "$(winpath "$2.log")" >/dev/null 2>&1 </dev/null
}


# Real input (XTEST) to the window titled $1 once it has the focus.
press() { key_to_window "$@"; }

# Types text into the focused control of the window titled $1.
type_into()
{
  focus_window "$1" || return 1
  xdotool type --delay 20 "$2"
}

wait_exit()
{
  local pid=$1 seconds=${2:-20} i
  for i in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    sleep 0.1
  done
  return 1
}

temp_leftovers()
{
  local temp
  for temp in "$WINEPREFIX"/drive_c/users/*/Temp; do
    ls -d "$temp"/~tsr* "$temp"/~m0r* "$temp"/~g01* "$temp"/nvflash* "$temp"/BIN 2>/dev/null || true
  done
  return 0
}

# Answers the warning with OK; fails when no warning appears.
accept_warning()
{
  wait_texts Tessaro "VGA BIOS loading procedure." 30 >/dev/null || fail "no warning"
  press Tessaro Return
}

# Waits for the results; prints the message text (the box's last static,
# after its icon and buttons).
results_text()
{
  wait_texts Tessaro "Save VGA BIOS to file" "${1:-60}" |
    awk '/^Static\|/ { text = "" ; keep = 1 } /^Button\|/ { keep = 0 } keep { text = text (text == "" ? "" : "\n") $0 } END { print text }'
}

# In the open save dialog: checks the proposed name, then saves as $1.
save_as()
{
  local proposed=$1 target=$2 shown
  wait_window "Save as" 60 >/dev/null || fail "no save dialog"   # the first file dialog of a new prefix is slow
  shown=$(texts "Save as" | grep '^Edit|' | head -n 1)
  [ "$shown" = "Edit|$proposed" ] || fail "save dialog proposes '${shown#Edit|}', not '$proposed'"
  type_into "Save as" "$(winpath "$target")"
  press "Save as" Return
}

check_no_leftovers()
{
  local left
  left=$(comm -13 <(printf '%s\n' "$LEFT_BEFORE" | sort) <(temp_leftovers | sort) | sed '/^$/d')
  [ -z "$left" ] || fail "left in the temporary folder: $left"
}
