#!/usr/bin/env bash
# Starts the panel on the virtual card: on the user's X display when there is
# one, otherwise on a virtual display, leaving a screenshot behind.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine/env.sh"
. "$here/../tests/e2e/lib.sh"

bash "$here/wine/prefix.sh"
if [ -x "$SUITE_OUT/sim/vgpu-install.sh" ]; then
  bash "$SUITE_OUT/sim/vgpu-install.sh" install default
fi

# The first program of the suite that exists; the panel once it is built.
program=
for p in Mirvale.exe Tessaro.exe Halvex.exe zentrac.exe; do
  if [ -f "$SUITE_OUT/dist/$p" ]; then program=$SUITE_OUT/dist/$p; break; fi
done
if [ -z "$program" ]; then
  program=$SUITE_OUT/tools/hello_window.exe
  title='Hello from Wine'
  echo "run: no program of the suite is built yet; starting the window-test demo"
fi

if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "run: starting $(basename "$program") on $DISPLAY"
  exec "$WINE64" "$program" "$@"
fi

vdisplay_start
trap vdisplay_stop EXIT
pid=$(wine_start "$program" "$@")
shot=$SUITE_OUT/screens/run.png
if [ -n "${title:-}" ]; then wait_window "$title" 20 >/dev/null || true; else sleep 5; fi
sleep 1
screenshot "$shot"
echo "run: $(basename "$program") ran on a virtual display (no X display here); screenshot: $shot"
end_pid "$pid"
