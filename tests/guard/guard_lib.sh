# Sourced by the guard's end-to-end tests: lib.sh and panel.sh, a virtual
# display ended with the test (and the panel with it), the panel restarted on
# the same card, and waits on the card's keys and the stored settings.
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
GUARD_WORK=$(mktemp -d /tmp/guard-e2e.XXXXXX)
guard_cleanup() { panel_stop; vdisplay_stop; rm -rf "$GUARD_WORK"; }
trap guard_cleanup EXIT
vdisplay_start
shots=$SUITE_OUT/screens

fail() { echo "FAIL: $*"; exit 1; }
# restart_panel [ARGS]: Mirvale.exe again on the same machine (after a kill
# or a quit), until its test channel answers.
restart_panel() {
  local i
  PANEL_PID=$(MIRVALE_TEST_CHANNEL=1 wine_start "$(panel_exe_under_test "$PANEL_EXE")" "$@")
  for i in $(seq 300); do
    "$WINE64" "$PANELCTL" ping >/dev/null 2>&1 && return 0
    kill -0 "$PANEL_PID" 2>/dev/null || fail "Mirvale.exe $* ended at start"
    sleep 0.1
  done
  fail "Mirvale.exe $* did not answer in 30 s"
}
# wait_gone PID: until the process has ended (a quit), at most 20 s.
wait_gone() {
  local i
  for i in $(seq 200); do
    kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  fail "process $1 still runs"
}
