#!/usr/bin/env bash
# The skin gallery at scale 1.0 and 0.6667 on a virtual display: window and
# picture sizes, no key colour on screen, hover and pressed pictures drawn,
# a toggle flipping, a label rewritten without remains, the fitted photo.
# Not -e: the helpers of lib.sh probe with commands that fail until a window
# shows; every check here is explicit.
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

# rect NAME -> "left top right bottom" from the gallery's map
rect() { tr -d '\r' <"$work/map.txt" | awk -v n="$1" '$1 == n { print $2, $3, $4, $5 }'; }
# scaled LENGTH: a picture length at the current scale, (int)(v * s)
scaled() { awk -v v="$1" -v s="$shrink" 'BEGIN { printf "%d", v * (s > 1920 ? 1920 : s) / 1920 }'; }
# coord V: a coordinate, (int)(v * s + 0.5)
coord() { awk -v v="$1" -v s="$shrink" 'BEGIN { printf "%d", v * (s > 1920 ? 1920 : s) / 1920 + 0.5 }'; }
# crop SHOT NAME OUT [x0-fraction]: the control's pixels, optionally only its right part
crop() {
  local l t r b; read -r l t r b <<<"$(rect "$2")"
  local from=${4:-0} w=$((r - l)) h=$((b - t))
  local x=$((l + w * from / 100))
  convert "$1" -crop "$((r - x))x${h}+${x}+${t}" +repage "$3"
}
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }
# rgb SHOT X Y -> "r g b"
rgb() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r+.5)] %[fx:int(255*p{$2,$3}.g+.5)] %[fx:int(255*p{$2,$3}.b+.5)]" info:; }
key_pixels() {
  local l t r b; read -r l t r b <<<"$(rect main)"
  convert "$1" -crop "$((r - l))x$((b - t))+${l}+${t}" +repage -fill black +opaque '#00000C' \
    -fill white -opaque '#00000C' -format '%[fx:int(mean*w*h+0.5)]' info:
}
# has_colour SHOT GEOMETRY #RRGGBB: the colour occurs in that part of the shot
has_colour() { convert "$1" -crop "$2" +repage txt:- | grep -q "$3"; }
centre() { local l t r b; read -r l t r b <<<"$(rect "$1")"; echo $(((l + r) / 2)) $(((t + b) / 2)); }
expect_size() {   # expect_size NAME WIDTH HEIGHT (design pixels of the picture)
  local l t r b; read -r l t r b <<<"$(rect "$1")"
  local w h; w=$(scaled "$2"); h=$(scaled "$3")
  [ $((r - l)) -eq "$w" ] && [ $((b - t)) -eq "$h" ] ||
    fail "$1 is $((r - l)) x $((b - t)), expected $w x $h at $shrink"
}
shot() { sleep 0.6; screenshot "$shots/gallery-$shrink-$1.png"; echo "$shots/gallery-$shrink-$1.png"; }
no_key_colour() {
  local n; n=$(key_pixels "$1")
  [ "$n" -eq 0 ] || fail "$n key-colour pixels on screen in $(basename "$1")"
}

for shrink in 1920 1280; do
  rm -f "$work/map.txt"
  map="Z:$(echo "$work/map.txt" | tr / '\\')"
  pid=$(wine_start "$SUITE_OUT/tools/gallery.exe" --shrink "$shrink" --map "$map")
  wait_window 'Skin Gallery' 30 >/dev/null || { echo "FAIL: no gallery window"; exit 1; }
  for _ in $(seq 50); do [ -s "$work/map.txt" ] && break; sleep 0.1; done
  xdotool mousemove 5 5
  sleep 0.5   # the map is rewritten every 300 ms; take it after the first paints
  echo "== shrink $shrink: $(head -n 1 "$work/map.txt")"

  # Window and pictures at their scaled sizes, the page at its offset.
  expect_size main 1920 1080
  expect_size page 1631 594
  expect_size plain 226 44
  expect_size twostate 200 48
  expect_size disabled 226 70
  expect_size icon 44 40
  expect_size frame 45 45
  read -r ml mt _ _ <<<"$(rect main)"
  read -r pl pt _ _ <<<"$(rect page)"
  [ $((pl - ml)) -eq "$(coord 269)" ] && [ $((pt - mt)) -eq "$(coord 466)" ] ||
    fail "page at offset $((pl - ml)), $((pt - mt))"
  # The 640 x 480 photo fitted into its square box: full width, centred vertically.
  box=$(( $(coord 1480) - $(coord 1180) ))
  spare=$(( (box * 10 - (480 * box * 10 + 5) / 640 + 5) / 10 ))
  [ "$(rect photo-picture)" = "0 $((spare / 2)) $box $((spare / 2 + box - spare))" ] ||
    fail "photo drawn at $(rect photo-picture), box $box"

  normal=$(shot normal)
  no_key_colour "$normal"

  # Small tiles: the number tile at its picture's size; the label over the
  # swatch shows the disc behind its text (below the glyphs), the page beside it.
  expect_size smalltile 112 36
  read -r l t r b <<<"$(rect swatchbig)"
  read -r cr cg cb <<<"$(rgb "$normal" $(((l + r) / 2)) $((t + $(scaled 33))))"
  [ "$cb" -gt 200 ] && [ "$cr" -lt 80 ] || fail "the label over the swatch shows $cr $cg $cb, not the disc"
  read -r l t r b <<<"$(rect overlabel)"
  read -r cr cg cb <<<"$(rgb "$normal" $((l + 2)) $((b - 2)))"
  [ "$cb" -lt 100 ] || fail "the label beside the swatch shows $cr $cg $cb, not the page"

  # Sliders: fill colour from the minimum to the thumb, rest colour after it
  # (a vertical slider has its minimum on top).
  read -r l t r b <<<"$(rect sliderh)"
  has_colour "$normal" "1x$((b - t))+$((l + (r - l) * 15 / 100))+$t" '#FE0000' || fail "no fill left of the thumb"
  has_colour "$normal" "1x$((b - t))+$((l + (r - l) * 85 / 100))+$t" '#FEFEFE' || fail "no rest right of the thumb"
  has_colour "$normal" "1x$((b - t))+$((l + (r - l) * 85 / 100))+$t" '#FE0000' && fail "fill colour right of the thumb"
  # Pressing the thumb draws it in the pressed colour until the release.
  read -r l t r b <<<"$(rect sliderh)"
  slider_crop="$((r - l))x$((b - t))+$l+$t"
  # The middle of the thumb-coloured pixels, in screen coordinates.
  read -r x y <<<"$(convert "$normal" -crop "$slider_crop" +repage txt:- | grep '#EBEBEB' |
    awk -F'[,:]' -v l="$l" -v t="$t" '{ sx += $1; sy += $2; n++ } END { if (n) printf "%d %d", l + sx / n, t + sy / n }')"
  if [ -z "$x" ]; then
    fail "no thumb in the thumb colour"
  else
    xdotool mousemove "$x" "$y" mousedown 1
    held=$(shot thumb-pressed)
    xdotool mouseup 1
    xdotool mousemove 5 5
    has_colour "$held" "$slider_crop" '#FFFFFF' || fail "pressed thumb not in the pressed colour"
    has_colour "$held" "$slider_crop" '#EBEBEB' && fail "pressed thumb still in the normal colour"
    released=$(shot thumb-released)
    has_colour "$released" "$slider_crop" '#EBEBEB' || fail "released thumb not back in its colour"
  fi
  read -r l t r b <<<"$(rect sliderv)"
  has_colour "$normal" "$((r - l))x1+$l+$((t + (b - t) * 15 / 100))" '#FE0000' || fail "no fill above the vertical thumb"
  has_colour "$normal" "$((r - l))x1+$l+$((t + (b - t) * 92 / 100))" '#FEFEFE' || fail "no rest below the vertical thumb"
  crop "$normal" counter "$work/counter-empty.png"
  crop "$normal" toggle "$work/toggle-normal.png"
  crop "$normal" plain "$work/plain-normal.png"

  # Hover: the mouse over the toggle button draws its H picture.
  read -r x y <<<"$(centre toggle)"
  xdotool mousemove "$x" "$y"
  hover=$(shot hover)
  crop "$hover" toggle "$work/toggle-hover.png"
  [ "$(differing "$work/toggle-normal.png" "$work/toggle-hover.png")" -gt 0 ] || fail "no hover picture"
  no_key_colour "$hover"

  # Pressed: the D picture (dark red face) while the button is held.
  read -r x y <<<"$(centre plain)"
  read -r l t _ b <<<"$(rect plain)"
  xdotool mousemove "$x" "$y" mousedown 1
  pressed=$(shot pressed)
  read -r r g bl <<<"$(rgb "$pressed" $((l + $(scaled 30))) $(((t + b) / 2)))"
  [ "$r" -gt $((g + 60)) ] || fail "pressed face is $r $g $bl, not the pressed red"
  no_key_colour "$pressed"
  xdotool mouseup 1   # first click: the counter shows a long text

  # Second click: a short text must leave nothing of the long one.
  sleep 0.3
  xdotool click 1
  xdotool mousemove 5 5
  rewritten=$(shot rewritten)
  crop "$rewritten" counter "$work/counter-short.png" 40
  crop "$normal" counter "$work/counter-empty-right.png" 40
  [ "$(differing "$work/counter-empty-right.png" "$work/counter-short.png")" -eq 0 ] ||
    fail "remains of the old text beside the new one"
  crop "$rewritten" counter "$work/counter-all.png"
  [ "$(differing "$work/counter-empty.png" "$work/counter-all.png")" -gt 0 ] || fail "counter text not drawn"

  # Toggle: a click flips it to its checked picture, and it stays after the mouse leaves.
  read -r x y <<<"$(centre toggle)"
  xdotool mousemove "$x" "$y" click 1
  sleep 0.4
  xdotool mousemove 5 5
  toggled=$(shot toggled)
  tr -d '\r' <"$work/map.txt" | grep -q 'checked toggle 1 twostate 1' || fail "toggle did not flip: $(tail -n 1 "$work/map.txt")"
  read -r l t _ b <<<"$(rect toggle)"
  read -r r g bl <<<"$(rgb "$toggled" $((l + $(scaled 40))) $(((t + b) / 2)))"
  [ "$r" -gt $((g + 100)) ] || fail "checked toggle face is $r $g $bl, not red"

  # Dragging the page's background moves the main window; the page follows.
  # (At scale 1.0 the window fills the screen and the window manager keeps it there.)
  if [ "$shrink" -lt 1920 ]; then
    read -r ml mt _ _ <<<"$(rect main)"
    read -r l t r b <<<"$(rect page)"
    x=$((l + (r - l) * 80 / 100)); y=$((t + (b - t) * 85 / 100))
    xdotool mousemove "$x" "$y" mousedown 1
    sleep 0.3
    for step in 1 2 3 4 5 6; do xdotool mousemove $((x + step * 10)) $((y + step * 5)); sleep 0.05; done
    xdotool mouseup 1
    sleep 0.8
    read -r nl nt _ _ <<<"$(rect main)"
    read -r pl2 pt2 _ _ <<<"$(rect page)"
    echo "dragged: main $ml,$mt -> $nl,$nt; page $l,$t -> $pl2,$pt2"
    # Synthetic input reaches Wine's move loop in uneven steps: the window must
    # follow the drag's direction and roughly its length (60, 30).
    dx=$((nl - ml)); dy=$((nt - mt))
    [ "$dx" -ge 30 ] && [ "$dx" -le 100 ] && [ "$dy" -ge 10 ] && [ "$dy" -le 60 ] ||
      fail "main window moved by $dx, $dy for a drag of 60, 30"
    [ $((pl2 - nl)) -eq $((l - ml)) ] && [ $((pt2 - nt)) -eq $((t - mt)) ] || fail "page did not follow"
    screenshot "$shots/gallery-$shrink-dragged.png"

    # A tap (a touchpad's short click) on the background moves nothing, and
    # the window does not follow the pointer after it.
    read -r l t r b <<<"$(rect page)"
    x=$((l + (r - l) * 80 / 100)); y=$((t + (b - t) * 85 / 100))
    xdotool mousemove "$x" "$y" mousedown 1 sleep 0.03 mouseup 1
    sleep 0.5
    for step in 1 2 3 4 5 6; do xdotool mousemove $((x - step * 15)) $((y - step * 10)); sleep 0.05; done
    sleep 0.8
    read -r tl tt _ _ <<<"$(rect main)"
    echo "tapped: main $nl,$nt -> $tl,$tt"
    [ "$tl" = "$nl" ] && [ "$tt" = "$nt" ] || fail "a tap on the background moved the window to $tl,$tt"
  fi

  end_pid "$pid"
  pid=
  scales_done=$((scales_done + 1))
done

# A shell error in the loop would skip the rest of it silently.
[ "$scales_done" -eq 2 ] || fail "only $scales_done of 2 scales checked"
[ "$failures" -eq 0 ] || { echo "$failures failures; screenshots in $shots"; exit 1; }
echo PASS
