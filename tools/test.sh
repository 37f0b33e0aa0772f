#!/usr/bin/env bash
# Runs every test: native sanitizer tests and fuzz smoke runs, then the
# Windows unit and end-to-end tests under Wine. Exits non-zero on any failure;
# the last line is CTest's summary of the Windows run.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine/env.sh"
. "$here/../tests/e2e/lib.sh"
jobs=${JOBS:-$(nproc)}

bash "$here/wine/prefix.sh" || exit 1

# One virtual display for unit tests that open windows; end-to-end tests
# start displays of their own.
vdisplay_start || exit 1
trap 'vdisplay_stop; bash "$here/wine/prefix.sh" --stop' EXIT

status=0
echo "== native tests (ASan + UBSan) and fuzz smoke runs"
ctest --test-dir "$SUITE_OUT/native-san" -j "$jobs" --output-on-failure || status=1

echo "== Windows tests under Wine"
ctest --test-dir "$SUITE_OUT/win" -j "$jobs" --output-on-failure --timeout 600 || status=1
exit $status
