#!/usr/bin/env bash
# The window-test helpers on a tiny window: display up, window found by title,
# screenshot shows its red marker, program ended by PID, display down.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
shots=$SUITE_OUT/screens
vdisplay_start
trap vdisplay_stop EXIT

pid=$(wine_start "$SUITE_OUT/tools/hello_window.exe")
id=$(wait_window 'Hello from Wine' 30)
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$id")"
screenshot "$shots/hello_window.png"
# The marker sits at client (20..120, 20..120); sample its middle.
pixel=$(convert "$shots/hello_window.png" -format "%[pixel:p{$((X + 70)),$((Y + 70))}]" info:)
echo "window $id at $X,$Y; marker pixel: $pixel"
case $pixel in
  *"255,0,0"*|red) ;;
  *) echo "FAIL: marker not red"; exit 1 ;;
esac

end_pid "$pid"
if kill -0 "$pid" 2>/dev/null; then echo "FAIL: program still running"; exit 1; fi
if xdotool search --onlyvisible --name '^Hello from Wine$' >/dev/null 2>&1; then
  echo "FAIL: window still there"; exit 1
fi
echo PASS
