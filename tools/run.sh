#!/usr/bin/env bash
# Starts the panel on the virtual card: on the user's X display when there is
# one, otherwise on a virtual display, leaving a screenshot behind.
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

# The panel's main window is not built yet: Mirvale.exe handles /INSTALL and
# /UNINSTALL and its single instance, then ends. Until it opens its window,
# show the skin gallery: the main window's skin with one control of each kind.
program=$SUITE_OUT/tools/gallery.exe
title='Skin Gallery'
echo "run: the panel's main window is not built yet; starting the skin gallery instead"
if [ -z "$own_display" ]; then
  echo "run: starting $(basename "$program") on $DISPLAY"
  exec "$WINE64" "$program" "$@"
fi

pid=$(wine_start "$program" "$@")
shot=$SUITE_OUT/screens/run.png
wait_window "$title" 30 >/dev/null || true
sleep 3
screenshot "$shot"
echo "run: $(basename "$program") ran on a virtual display (no X display here); screenshot: $shot"
end_pid "$pid"
