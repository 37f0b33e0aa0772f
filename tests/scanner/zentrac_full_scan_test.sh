#!/usr/bin/env bash
# A whole scan on the virtual card: the panel is told before and after, the
# progress runs, the result window reports the gains the driver found and
# draws the curve; hovering shows a point's numbers; OK ends the program.
set -euo pipefail
. "$SUITE_SOURCE/tests/scanner/zentrac_e2e_lib.sh"
zentrac_begin
vgpu set scan.ms 5000 >/dev/null
start_standin

launch scanner "$ZENTRAC"
wait_texts "$SCANNING" '^Button|STOP$' 30 >/dev/null || fail "no scan window"
[ "$(cat "$PANEL_LOG")" = "command 12310" ] || fail "before the scan the panel got: $(cat "$PANEL_LOG")"
sleep 2.5
shown=$(progress)
[ -n "$shown" ] && [ "$shown" -gt 0 ] && [ "$shown" -lt 100 ] || fail "progress during the scan: '$shown'"
screenshot "$SHOTS/scanning.png"

xdotool mousemove 5 5                        # away from where the result window opens: nothing hovered
wait_texts Zentrac 'The setting applied' 30 >/dev/null || fail "no result window"
gain=$(vgpu get gpu0.scan.last_gain_mhz)
memory=$(vgpu get gpu0.scan.last_memory_gain_mhz)
text="GPU Clock +$gain MHz (Average), Memory Clock +$memory MHz. The setting applied."
texts Zentrac | grep -qxF "Static|$text" || fail "result text: $(texts Zentrac)"
[ "$(progress)" = 99 ] || fail "the scan window shows $(progress) under the result"
sleep 0.5
screenshot "$SHOTS/result.png"

# The curve: both colours are drawn in the view.
id=$(wait_window Zentrac 10)
eval "$(xdotool getwindowgeometry --shell "$id")"
crop=$WORK/view.png
convert "$SHOTS/result.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$crop"
count() { convert "$crop" -fill black +opaque "$1" -fill white -opaque "$1" -format '%[fx:int(mean*w*h)]' info:; }
base=$(count 'rgb(15,192,83)')
scanned=$(count 'rgb(192,15,41)')
echo "view: base curve $base pixels, scanned curve $scanned pixels"
[ "$base" -gt 500 ] && [ "$scanned" -gt 500 ] || fail "curves missing (base $base, scanned $scanned)"

# Hovering: the readout above the plot follows the pointer from point to
# point (the band is kept beside the screenshots, to look at).
readout()   # the band above the plot, hovering at x
{
  xdotool mousemove --window "$id" "$1" $((HEIGHT / 2))
  sleep 0.3
  xdotool mousemove --window "$id" $(($1 + 1)) $((HEIGHT / 2))
  sleep 0.7
  screenshot "$2"
  convert "$2" -crop "$((WIDTH / 2))x30+$((X + WIDTH / 2))+$((Y + 30))" +repage "$2.band.png"
}
readout $((WIDTH / 3)) "$SHOTS/result_hover_low.png"
readout $((WIDTH * 3 / 4)) "$SHOTS/result_hover.png"
changed=$(compare -metric AE "$SHOTS/result_hover_low.png.band.png" "$SHOTS/result_hover.png.band.png" null: 2>&1 || true)
echo "readout: $changed pixels changed between two points"
[ "${changed%% *}" -gt 200 ] || fail "no readout following the pointer"

press Zentrac Return
wait_exit "$scanner" 5 || fail "closing the result did not end zentrac"
check_panel_told
echo PASS
