#!/usr/bin/env bash
# Starts the panel (Mirvale.exe) on the virtual card: on the user's X display
# when there is one, otherwise on a virtual display, leaving a screenshot behind.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine/env.sh"
. "$here/../tests/e2e/lib.sh"

# Wine's desktop takes its size from the first display it meets.
bash "$here/wine/prefix.sh" --stop
own_display=
if ! { [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; }; then
  vdisplay_start
  trap 'vdisplay_stop; bash "$here/wine/prefix.sh" --stop' EXIT
  own_display=1
fi
bash "$here/wine/prefix.sh"
if [ -f "$SUITE_OUT/sim/vgpu-install.sh" ]; then
  bash "$SUITE_OUT/sim/vgpu-install.sh" install default
fi

# The panel itself; a copy already running (in the tray, say) is shown instead.
program=$SUITE_OUT/dist/Mirvale.exe
title='Kestrovan'
if [ -z "$own_display" ]; then
  echo "run: starting $(basename "$program") on $DISPLAY"
  exec "$WINE64" "$program" "$@"
fi

pid=$(wine_start "$program" "$@")
shot=$SUITE_OUT/screens/run.png
wait_window "$title" 30 >/dev/null || true
sleep 4   # the gadgets' first readings
screenshot "$shot"
echo "run: $(basename "$program") ran on a virtual display (no X display here); screenshot: $shot"
end_pid "$pid"
