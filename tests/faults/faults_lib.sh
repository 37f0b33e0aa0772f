# Sourced after lib.sh and panel.sh by the fault tests: the checks they share.
#
#   fail MESSAGE            fails the test
#   settle                  until the busy period is over and the panel takes clicks
#   stored_all              every stored value, "NAME TYPE VALUE" lines, sorted
#   windows_baseline        remembers the visible top-level windows
#   expect_no_new_window WHAT  fails when a window beyond the baseline shows
#   panel_alive             fails unless the panel runs and answers its channel
#   gadget_reads C          the temperature gadget shows C degrees
PANELMSG=$SUITE_OUT/tools/panelmsg.exe

TEMP_GADGET=12338

fail() { echo "FAIL: $*"; exit 1; }
gadget_reads() { [ "$(panel_text $TEMP_GADGET)" = "GPU TEMP: $1 'C" ]; }
panelmsg() { "$WINE64" "$PANELMSG" "$@" 2>/dev/null | tr -d '\r'; }

settle() {
  panel_wait_idle 30 || fail "the panel stayed busy"
  # The wait box lets the panel go a moment after the busy period: pressing
  # the visible page's own button again (which changes nothing) works once
  # the panel takes clicks.
  local page i
  page=$(panel_page)
  [ "$page" != 0 ] || return 0
  for i in $(seq 100); do
    panel_press "$page" && return 0
    sleep 0.1
  done
  fail "the panel stayed disabled after the busy period"
}

stored_all() {
  "$WINE64" reg query "$APP_KEY" /s 2>/dev/null | tr -d '\r' | awk 'NF >= 2 && $2 ~ /^REG_/' | sort
}

FAULTS_BASELINE=
windows_baseline() {
  FAULTS_BASELINE=$(xdotool search --onlyvisible --name '.' 2>/dev/null | sort || true)
}
expect_no_new_window() {
  local now extra id names=
  now=$(xdotool search --onlyvisible --name '.' 2>/dev/null | sort || true)
  extra=$(comm -13 <(echo "$FAULTS_BASELINE") <(echo "$now"))
  for id in $extra; do names="$names '$(xdotool getwindowname "$id" 2>/dev/null || true)'"; done
  [ -z "$extra" ] || fail "$1: a window showed:$names"
}

panel_alive() {
  kill -0 "$PANEL_PID" 2>/dev/null || fail "$1: the panel ended"
  [ "$(panel_ctl ping)" = on ] || fail "$1: the panel does not answer"
}
