#!/usr/bin/env bash
# Runs the gadget and box window tests on a virtual display of their own.
set -u
. "$SUITE_SOURCE/tests/e2e/lib.sh"
vdisplay_start || exit 1
trap vdisplay_stop EXIT
"$WINE64" "$GADGET_WINDOW_TEST" </dev/null
