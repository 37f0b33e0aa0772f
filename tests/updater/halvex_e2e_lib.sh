# Sourced by Halvex's end-to-end tests: a virtual machine of our own (state
# file and scenario folder), a virtual display, Halvex under Wine, and its
# boxes answered as a user would.
#
#   halvex_begin SCENARIO_TEXT     work folder, machine, display
#   launch VAR EXE [ARGS]          starts EXE under Wine, its PID into VAR; ended at exit
#   vgpu ARGS...                   the control tool on this machine
#   controls [TITLE]               "id|class|enabled|l,t,r,b|text" lines (default: the dialog)
#   control ID [FIELD]             one control's line, or one field (3 enabled, 4 rect, 5 text)
#   wait_control ID PATTERN [S]    waits until control ID's text matches PATTERN
#   box_text TITLE                 the message of a box (its statics)
#   wait_box TITLE PATTERN [S]     waits for a box with that caption and message
#   answer TITLE KEY               a key to the window titled TITLE
#   click ID                       a left click in the middle of the dialog's control ID
#   pass_tools_check [S]           answers the tools warning until the dialog is up; prints the count
#   answer_offer KEY [S]           answers the tools warning, then the offer to finish an
#                                  unfinished upgrade with KEY (y or n), until the dialog is up;
#                                  the offer's text in OFFER_TEXT, its screenshot in OFFER_SHOT if set
#   wait_exit PID [S]              waits until the program has ended
. "$SUITE_SOURCE/tests/e2e/lib.sh"

HBIN=${HALVEX_TEST_BIN:?}
HALVEX=$SUITE_OUT/dist/Halvex.exe
SHOTS=$SUITE_OUT/screens/halvex
DIALOG="Firmware Upgrade"
WARNING="!!! WARRNING !!!"
WORK=
mkdir -p "$SHOTS"

fail() { echo "FAIL: $*"; exit 1; }

winpath() { local p=$1; echo "Z:${p//\//\\}"; }

halvex_begin()
{
  WORK=$(mktemp -d /tmp/halvex-e2e.XXXXXX)
  mkdir -p "$WORK/scenarios"
  printf '%s\n' "$1" >"$WORK/scenarios/default.scenario"
  export VGPU_SCENARIOS VGPU_STATE
  VGPU_SCENARIOS=$(winpath "$WORK/scenarios")
  VGPU_STATE=$(winpath "$WORK/machine.state")
  vdisplay_start || fail "no virtual display"
  trap end_launched EXIT
  set -E
  trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
}

vgpu() { "$WINE64" "$SUITE_OUT/sim/vgpuctl.exe" "$@" 2>/dev/null </dev/null | tr -d '\r'; }

probe() { { "$WINE64" "$HBIN/halvex_probe.exe" "$@" 2>/dev/null </dev/null || true; } | tr -d '\r'; }

controls() { probe controls "${1:-$DIALOG}"; }

control()
{
  local line listing i
  # An empty listing is a probe that found no dialog: on a loaded machine
  # that can be a moment's miss, so it looks again before answering.
  for i in $(seq 10); do
    listing=$(controls)
    [ -n "$listing" ] && break
    sleep 0.25
  done
  line=$(printf '%s\n' "$listing" | grep "^$1|" | head -n 1 || true)
  if [ -n "${2:-}" ]; then printf '%s\n' "$line" | cut -d'|' -f"$2"-; else printf '%s\n' "$line"; fi
}

wait_control() { wait_output "$2" "${3:-30}" control "$1" 5; }

box_text() { probe controls "$1" | awk -F'|' '$2 == "Static" && $5 != "" { print $5 }'; }

wait_box() { wait_output "$2" "${3:-30}" box_text "$1"; }

# True when a window titled exactly $1 is on the screen.
visible() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)" ]; }

# Real input (XTEST) to the window titled $1 once it has the focus.
answer() { key_to_window "$@"; }

click()
{
  local point
  focus_window "$DIALOG" || return 1
  # The probe may come back empty while the machine is loaded (the dialog
  # found a moment before it can be asked): look again before giving up.
  local i
  for i in $(seq 40); do
    point=$(probe centre "$DIALOG" "$1")
    [ -n "$point" ] && break
    sleep 0.25
  done
  [ -n "$point" ] || { echo "click: no control $1 in \"$DIALOG\"; the dialog's controls:" >&2; controls >&2; return 1; }
  # shellcheck disable=SC2086
  xdotool mousemove $point click 1
}

# The warning comes first and again one second after each answer while a
# listed tool runs; the dialog shows once the check is over.
pass_tools_check()
{
  local seconds=${1:-60} count=0 i
  for i in $(seq $((seconds * 10))); do
    if visible "$WARNING"; then
      answer "$WARNING" Return || return 1
      count=$((count + 1))
      # The box must go before it is counted again.
      local j; for j in $(seq 50); do visible "$WARNING" || break; sleep 0.1; done
    elif [ "$count" -gt 0 ] && visible "$DIALOG"; then
      echo "$count"; return 0
    fi
    sleep 0.1
  done
  echo "pass_tools_check: the dialog never came ($count warnings)" >&2
  return 1
}

OFFER_TEXT=
answer_offer()
{
  local key=$1 seconds=${2:-60} offered=0 i
  for i in $(seq $((seconds * 10))); do
    if visible "$WARNING"; then
      answer "$WARNING" Return || return 1
      local j; for j in $(seq 50); do visible "$WARNING" || break; sleep 0.1; done
    elif [ "$offered" = 0 ] && box_text Information | grep -q 'did not finish'; then
      OFFER_TEXT=$(box_text Information)
      [ -n "${OFFER_SHOT:-}" ] && screenshot "$OFFER_SHOT"
      answer Information "$key" || return 1
      offered=1
    elif [ "$offered" = 1 ] && visible "$DIALOG"; then
      return 0
    fi
    sleep 0.1
  done
  echo "answer_offer: $([ "$offered" = 1 ] && echo "no dialog after the offer" || echo "no offer")" >&2
  return 1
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
