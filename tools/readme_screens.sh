#!/usr/bin/env bash
# Regenerates the README's pictures of the panel's pages (docs/screens/):
# the panel on the virtual card (scenario "default", time frozen) on a
# virtual display, each page shown by its button, the window captured alone.
#   SUITE_OUT=build bash tools/readme_screens.sh   (after make)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
export SUITE_SOURCE=$source_dir
. "$source_dir/tests/e2e/lib.sh"
. "$source_dir/tests/e2e/panel.sh"

out=$source_dir/docs/screens
mkdir -p "$out"
[ -f "$SUITE_OUT/dist/Mirvale.exe" ] || { echo "readme_screens: build first (make)" >&2; exit 1; }

shot=$(mktemp --suffix=.png)
vdisplay_start
trap 'panel_stop; vdisplay_stop; rm -f "$shot"' EXIT
bash "$source_dir/tools/wine/prefix.sh" >/dev/null
panel_start default
window=$(wait_window Kestrovan 30)

pages=(12321:settings 12322:overclock 12324:fan 12325:lighting 12326:status 12327:information)
for entry in "${pages[@]}"; do
  id=${entry%%:*} name=${entry#*:}
  panel_press "$id" >/dev/null
  panel_wait_page "$id"
  panel_wait_idle
  sleep 1   # one readings refresh and the page's first paint
  # The whole screen, then the window's area: the pages are windows of
  # their own, which a capture of the main window alone leaves black.
  screenshot "$shot"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$name.png"
  echo "readme_screens: $out/$name.png"
done
