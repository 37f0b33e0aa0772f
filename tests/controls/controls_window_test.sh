#!/usr/bin/env bash
# Runs the window tests of the curve editor and the history graph on a
# virtual display of their own.
set -u
. "$SUITE_SOURCE/tests/e2e/lib.sh"
vdisplay_start || exit 1
trap vdisplay_stop EXIT
"$WINE64" "$CONTROLS_WINDOW_TEST" </dev/null
