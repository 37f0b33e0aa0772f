# Top-zone gadget tiles (345 x 135), their reading icons (45 x 45) and the
# lighting page's small tiles (112 x 36) with their icon.
#
# A gadget tile: the reading's icon at (31, 5), its name at (84, 7), the
# value in large digits centred in (84, 45)-(241, 125), the unit at
# (262, 98). The picture leaves those places plain so the texts read well.

face 345 135 10 "$PANEL" "$LINE" "$tmp/tile.png"
convert "$tmp/tile.png" \
  \( -size 345x135 gradient:"$PANEL_HI"-"$PANEL" \) -compose SrcIn -composite \
  -fill none -stroke "$LINE" -strokewidth 1.5 -draw "roundrectangle 1,1 343,133 10,10" \
  -stroke "$LINE" -strokewidth 1 -draw "line 84,36 330,36" \
  -stroke none -fill "$ACCENT" -draw "rectangle 2,40 4,96" \
  -fill "$ACCENT_LO" -draw "rectangle 262,126 330,127" \
  -strip "PNG32:$out/topzone_bg01.png"

A=$ACCENT
ic "$out/top-zone_icon-01.png" -draw "arc 6,8 39,41 180,360" -stroke "$A" -draw "line 22,30 31,16" \
   -fill "$TEXT" -stroke none -draw "circle 22,30 25,30"                                   # clock gauge
ic "$out/top-zone_icon-02.png" -draw "circle 22,22 22,4" -fill "$A" -stroke none \
   -draw "ellipse 22,13 5,9 0,360" -draw "ellipse 22,31 5,9 0,360" \
   -draw "ellipse 13,22 9,5 0,360" -draw "ellipse 31,22 9,5 0,360" \
   -fill "$TEXT" -draw "circle 22,22 25,22"                                                # fan
ic "$out/top-zone_icon-03.png" -draw "rectangle 8,8 37,37" -stroke "$A" -draw "rectangle 15,15 30,30"   # chip
ic "$out/top-zone_icon-04.png" -stroke none -fill "$A" \
   -draw "polygon 26,3 10,25 21,25 17,42 35,18 24,18 30,3"                                 # power bolt
ic "$out/top-zone_icon-05.png" -draw "rectangle 5,12 40,33" \
   -draw "line 12,33 12,39" -draw "line 20,33 20,39" -draw "line 28,33 28,39" -draw "line 36,33 36,39" \
   -stroke "$A" -fill "$A" -draw "rectangle 11,18 17,27" -draw "rectangle 22,18 28,27"     # memory
ic "$out/top-zone_icon-06.png" -draw "roundrectangle 18,4 27,32 4,4" -draw "circle 22,35 22,28" \
   -stroke none -fill "$A" -draw "circle 22,35 22,30" -draw "rectangle 20,14 24,32"        # thermometer
ic "$out/top-zone_icon-07.png" -stroke "$A" -draw "polyline 8,30 22,14 36,30" \
   -stroke "$TEXT" -draw "polyline 8,40 22,24 36,40"                                       # boost
ic "$out/top-zone_icon-08.png" -stroke "$TEXT" -draw "polyline 8,8 22,38 36,8" \
   -stroke "$A" -draw "line 4,41 40,41"                                                    # voltage
ic "$out/top-zone_icon-09.png" -stroke none -fill "$TEXT" -draw "rectangle 6,26 12,40" \
   -draw "rectangle 16,18 22,40" -fill "$A" -draw "rectangle 26,10 32,40" -draw "rectangle 36,4 40,40"  # memory use
ic "$out/top-zone_icon-10.png" -draw "arc 4,6 41,43 150,390" -stroke "$A" -strokewidth 4 \
   -draw "arc 4,6 41,43 150,300" -stroke none -fill "$TEXT" -draw "circle 22,25 24,25"     # load gauge

# Small tile: the icon in its left 45 pixels, the number right-aligned in
# (45, 7)-(84, 27), "'C" at (92, 9).
face 112 36 6 "$PANEL" "$LINE" "$out/led-temperature_bg.png" \
  -stroke "$LINE" -strokewidth 1 -draw "line 42,8 42,28"
convert -size 40x36 xc:none -fill none -stroke "$TEXT" -strokewidth 2 \
  -draw "roundrectangle 17,5 24,24 3,3" -draw "circle 20,27 20,21" \
  -stroke none -fill "$A" -draw "circle 20,27 20,23" -draw "rectangle 19,12 21,26" \
  -strip "PNG32:$out/small-icon-01.png"                                                    # small thermometer

# Colour swatch tile (44 x 44): the disc (radius 20) covers most of it.
face 44 44 8 "$PANEL" "$LINE" "$out/led-swatch_bg.png"
