#!/usr/bin/env bash
# The gallery's plots page at scale 1.0 and 0.6667 on a virtual display,
# driven with real input: hovering a curve point shows its readout, dragging
# it moves it to the pointer and ends the edit, a drag against a neighbour
# stops one percent short of it, the RPM editor's last point stays at full
# speed, and the history graphs scroll (the one without a range plots no
# line). Screenshots in $SUITE_OUT/screens/plots-*.png.
# Not -e: every check here is explicit.
set -u
. "$SUITE_SOURCE/tests/e2e/lib.sh"
shots=$SUITE_OUT/screens
mkdir -p "$shots"
work=$(mktemp -d)
VDISPLAY_GEOMETRY=1920x1080x24 vdisplay_start
pid=
cleanup() { [ -n "$pid" ] && end_pid "$pid"; vdisplay_stop; rm -rf "$work"; }
trap cleanup EXIT

failures=0
scales_done=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

map() { tr -d '\r' <"$work/map.txt"; }
rect() { map | awk -v n="$1" '$1 == n { print $2, $3, $4, $5 }'; }
# point CURVE I -> "x y temperature speed" (screen pixels, percent)
point() { map | awk -v n="$1-point" -v i="$2" '$1 == n && $2 == i { print $3, $4, $5, $6 }'; }
readout() { map | sed -n "s/^$1-readout //p"; }
value() { map | awk -v n="$1" '$1 == n { print $2 }'; }
# Waits until the map has been rewritten after now (it is every 300 ms).
fresh_map() {
  rm -f "$work/map.txt"
  for _ in $(seq 30); do [ -s "$work/map.txt" ] && return 0; sleep 0.1; done
  return 1
}
shot() { screenshot "$shots/plots-$shrink-$1.png"; echo "$shots/plots-$shrink-$1.png"; }
# count SHOT GEOMETRY #RRGGBB: pixels of that colour in that part of the shot
count() { convert "$1" -crop "$2" +repage txt:- | grep -ci "$3"; }
# lit SHOT GEOMETRY: pixels that are not black in that part of the shot
lit() { convert "$1" -crop "$2" +repage -fill white +opaque black -fill black -opaque black -format '%[fx:int(mean*w*h+0.5)]' info:; }
geometry() { local l t r b; read -r l t r b <<<"$(rect "$1")"; echo "$((r - l))x$((b - t))+$l+$t"; }
# drag X0 Y0 X1 Y1: press, move there in steps, release
drag() {
  xdotool mousemove "$1" "$2"; sleep 0.2
  xdotool mousedown 1; sleep 0.2
  local step
  for step in 1 2 3 4 5 6; do
    xdotool mousemove $(($1 + ($3 - $1) * step / 6)) $(($2 + ($4 - $2) * step / 6)); sleep 0.08
  done
  sleep 0.2
  [ -n "${DRAG_SHOT:-}" ] && shot "$DRAG_SHOT" >/dev/null
  xdotool mouseup 1
}

for shrink in 1920 1280; do
  map="Z:$(echo "$work/map.txt" | tr / '\\')"
  pid=$(wine_start "$SUITE_OUT/tools/gallery.exe" --shrink "$shrink" --page plots --map "$map")
  wait_window 'Skin Gallery' 30 >/dev/null || { echo "FAIL: no gallery window"; exit 1; }
  for _ in $(seq 50); do [ -s "$work/map.txt" ] && break; sleep 0.1; done
  xdotool mousemove 5 5
  sleep 0.5
  fresh_map
  echo "== shrink $shrink: $(map | head -n 1)"
  read -r cl ct cr cb <<<"$(rect curve)"
  readout_box="$(( (cr - cl) / 2 ))x$(( (cb - ct) * 7 / 100 ))+$(( (cl + cr) / 2 ))+$ct"

  # No readout until a point is hovered.
  before=$(shot before)
  [ "$(value curve-selected)" = 0 ] || fail "a point selected before any hover"
  [ -z "$(readout curve)" ] || fail "readout '$(readout curve)' before any hover"
  [ "$(lit "$before" "$readout_box")" -eq 0 ] || fail "readout drawn before any hover"

  # Hover point 3: it is selected and its readout shows its percents.
  read -r x3 y3 t3 s3 <<<"$(point curve 3)"
  xdotool mousemove "$x3" "$y3"
  sleep 0.4
  fresh_map
  hover=$(shot hover)
  expected=$(printf "%3d%% @ %3d'C" "$s3" "$t3")
  [ "$(value curve-selected)" = 3 ] || fail "hover selected $(value curve-selected), not 3"
  [ "$(readout curve)" = "$expected" ] || fail "readout '$(readout curve)', expected '$expected'"
  [ "$(lit "$hover" "$readout_box")" -gt 20 ] || fail "no readout drawn while hovering"

  # Drag point 3 a third of the way towards point 4: it lands under the pointer.
  read -r x2 y2 t2 s2 <<<"$(point curve 2)"
  read -r x4 y4 t4 s4 <<<"$(point curve 4)"
  tx=$((x3 + (x4 - x3) / 3)); ty=$((y3 - (y3 - y4) / 3))
  DRAG_SHOT=dragging drag "$x3" "$y3" "$tx" "$ty"
  sleep 0.3
  fresh_map
  read -r nx ny nt ns <<<"$(point curve 3)"
  echo "dragged point 3 from $x3,$y3 ($t3 %, $s3 %) to $nx,$ny ($nt %, $ns %), pointer at $tx,$ty"
  [ "$nx" = "$tx" ] && [ "$ny" = "$ty" ] || fail "point 3 at $nx,$ny, pointer released at $tx,$ty"
  [ "$nt" -gt "$t3" ] && [ "$nt" -lt "$t4" ] && [ "$ns" -gt "$s3" ] && [ "$ns" -lt "$s4" ] ||
    fail "point 3 now $nt %, $ns %: not between where it was and point 4"
  [ "$(value edits)" -ge 1 ] || fail "the end of the drag was not posted to the page"
  [ "$(point curve 2)" = "$x2 $y2 $t2 $s2" ] || fail "point 2 moved"
  expected=$(printf "%3d%% @ %3d'C" "$ns" "$nt")
  [ "$(readout curve)" = "$expected" ] || fail "readout '$(readout curve)' after the drag, expected '$expected'"
  edits=$(value edits)

  # Against the left neighbour, along its own row: it stops one percent right of point 2.
  drag "$nx" "$ny" $((x2 - 60)) "$ny"
  sleep 0.3
  fresh_map
  read -r lx ly lt ls <<<"$(point curve 3)"
  [ "$lt" -eq $((t2 + 1)) ] || fail "against its neighbour point 3 is at $lt %, point 2 at $t2 %"
  [ "$ly" -eq "$ny" ] || fail "point 3 left its row: $ly, was $ny"
  [ "$(value edits)" -gt "$edits" ] || fail "second drag not posted"

  # The RPM editor: its last inner point stays at full speed when dragged down.
  read -r rx ry rt rs <<<"$(point rpmcurve 3)"
  read -r _ _ _ rb <<<"$(rect rpmcurve)"
  drag "$rx" "$ry" $((rx - 40)) $((rb - 5))
  sleep 0.3
  fresh_map
  read -r qx qy qt qs <<<"$(point rpmcurve 3)"
  [ "$qs" -eq 100 ] && [ "$qy" -eq "$ry" ] || fail "RPM editor's last point fell to $qs % ($qy, was $ry)"
  [ "$qt" -lt "$rt" ] || fail "RPM editor's last point did not move along the top ($qt %, was $rt %)"
  read -r _ _ mt ms <<<"$(point rpmcurve 2)"
  xdotool mousemove $(point rpmcurve 2 | cut -d' ' -f1,2)
  sleep 0.4
  fresh_map
  expected=$(printf "%4drpm @ %3d'C" $((800 + 2200 * ms / 100)) "$mt")
  [ "$(readout rpmcurve)" = "$expected" ] || fail "RPM readout '$(readout rpmcurve)', expected '$expected'"

  # The graphs after they have run: a trace in the line colour on the one
  # with a range, the grid alone on the one without.
  xdotool mousemove 5 5
  sleep 4
  fresh_map
  ran=$(shot graphs)
  [ "$(count "$ran" "$(geometry graph)" '#00BFFF')" -gt 50 ] || fail "no trace on the graph"
  [ "$(count "$ran" "$(geometry flatgraph)" '#00BFFF')" -eq 0 ] || fail "a trace on the graph without a range"
  [ "$(count "$ran" "$(geometry flatgraph)" '#1C1C1C')" -gt 50 ] || fail "no grid on the graph without a range"
  [ "$(map | grep -c 'graph-range 1 flatgraph-range 0')" -eq 1 ] || fail "ranges: $(map | grep graph-range)"

  end_pid "$pid"
  pid=
  scales_done=$((scales_done + 1))
done

[ "$scales_done" -eq 2 ] || fail "only $scales_done of 2 scales checked"
[ "$failures" -eq 0 ] || { echo "$failures failures; screenshots in $shots"; exit 1; }
echo PASS
