#!/usr/bin/env bash
# Creates this build's Wine prefix once and starts a persistent Wine server
# for it, warmed up, so later programs start in about 0.1 s.
#   prefix.sh          create if missing, start the server
#   prefix.sh --stop   end the server
# Start it with DISPLAY set to the display the programs will use: Wine's
# desktop takes its size from the display it first meets (without one it is
# 1024 x 768, and windows are then placed and clipped on that area).
set -euo pipefail
. "$(dirname "$0")/env.sh"

if [ "${1:-}" = --stop ]; then
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
  exit 0
fi

if [ ! -f "$WINEPREFIX/.suite-ready" ]; then
  echo "wine: creating prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  # Created under a server of its own that ends with it: a persistent server
  # here keeps the first-run services alongside the later ones, and the
  # service manager then stays locked (the Task Scheduler never starts).
  "$WINESERVER" -k 2>/dev/null || true
  "$WINE64" wineboot -i >/dev/null 2>&1 </dev/null || true
  "$WINESERVER" -w 2>/dev/null || true

  [ -d "$WINEPREFIX/drive_c/windows/system32" ] || { echo "wine: prefix creation failed" >&2; exit 1; }
  # The prefix as created, before any test writes its registry or folders:
  # end-to-end tests start from it (tests/e2e/own_prefix.sh). The system
  # directory stays out but for the Task Scheduler's tasks.
  rm -f "$WINEPREFIX.pristine.tar"
  tar -C "$WINEPREFIX" --exclude=./drive_c/windows/system32 -cf "$WINEPREFIX.pristine.tar" .
  if [ -d "$WINEPREFIX/drive_c/windows/system32/tasks" ]; then
    tar -C "$WINEPREFIX" -rf "$WINEPREFIX.pristine.tar" ./drive_c/windows/system32/tasks
  fi
  touch "$WINEPREFIX/.suite-ready"
fi

# Persistent server; the warm-up's output must not hold the caller's pipes.
"$WINESERVER" -p 2>/dev/null || true   # already running is fine
"$WINE64" wineboot >/dev/null 2>&1 </dev/null || true
