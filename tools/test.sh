#!/usr/bin/env bash
# Runs every test: the Windows unit and end-to-end tests under Wine, with the
# native sanitizer tests and fuzz smoke runs beside them. Exits non-zero on
# any failure; the output ends with the native run's CTest summary.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine/env.sh"
. "$here/../tests/e2e/lib.sh"
jobs=${JOBS:-$(nproc)}

# One virtual display for the whole run: Wine's desktop takes its size from
# it, unit tests that open windows use it, and end-to-end tests start
# displays of their own with the same geometry. A server left from an earlier
# run may hold a desktop on a display that is gone: start afresh.
bash "$here/wine/prefix.sh" --stop
vdisplay_start || exit 1
trap 'vdisplay_stop; bash "$here/wine/prefix.sh" --stop' EXIT
bash "$here/wine/prefix.sh" || exit 1

status=0
# The native tests (sanitizers, fuzz smoke runs) need no Wine: they are built
# and run beside the Windows tests at the lowest priority, in the processor
# time those leave idle, and their output follows at the end. SAN_BUILD (from
# the Makefile) builds them; without it they are taken as built.
native_log=$SUITE_OUT/native-san.log
(
  if [ -n "${SAN_BUILD:-}" ]; then
    nice -n 19 $SAN_BUILD || { echo "the sanitizer build failed"; exit 1; }
  fi
  nice -n 19 ctest --test-dir "$SUITE_OUT/native-san" -j "$jobs" --output-on-failure
) > "$native_log" 2>&1 &
native_pid=$!

echo "== Windows tests under Wine"
# The virtual card's DLLs in the prefix's system directory, once, before any
# test process can load them; tests pick their own machine through VGPU_STATE.
VGPU_TIME=freeze bash "$SUITE_OUT/sim/vgpu-install.sh" install default || status=1

# Every Windows test counts as two processors (three for the end-to-end tests
# that drag and hover). A unit test keeps one processor busy; an end-to-end
# test peaks at about two (a panel starting beside its Wine server and X
# server) but mostly waits on windows and averages under half a processor
# (measured 0.3-0.5). A small machine therefore runs them as a share of an
# eight-processor run does: two or three end-to-end tests side by side, or
# three unit tests, not one test at a time.
win_jobs=$(( jobs < 6 ? 6 : jobs ))
# Under Wine a process now and then fails to start when the machine is busy
# (exit 1, no output): a test gets a second try, and fails if that fails too.
# CTest's output names every test that needed it.
ctest --test-dir "$SUITE_OUT/win" -j "$win_jobs" --output-on-failure --timeout 600 \
  --repeat until-pass:2 || status=1

echo "== native tests (ASan + UBSan) and fuzz smoke runs"
wait "$native_pid" || status=1
cat "$native_log"
exit $status
