# The settings page's pictures (the information page has text rows only).
# Sourced by ../make_skin.sh: palette, $FONT, $out, face and ic in scope.

# Vertical separators between the page's columns (2 x 440).
convert -size 2x440 gradient:"$LINE"-"$PANEL" -strip "PNG32:$out/set_separator.png"

# Photo: change the main window's picture (88 x 88): a framed landscape and a plus.
photo_add() {
  local file=$1 fill=$2 stroke=$3 mark=$4
  face 88 88 10 "$fill" "$stroke" "$file" \
    -fill none -stroke "$TEXT" -strokewidth 2.5 -draw "roundrectangle 18,24 62,60 3,3" \
    -draw "polyline 20,56 34,40 44,50 50,44 60,56" \
    -fill "$TEXT" -stroke none -draw "circle 50,34 53,34" \
    -stroke "$mark" -strokewidth 4 -draw "line 68,56 68,76" -draw "line 58,66 78,66"
}
photo_add "$out/set_photo_add_n.png" "$PANEL"     "$LINE"   "$ACCENT"
photo_add "$out/set_photo_add_h.png" "$PANEL_HI"  "$ACCENT" "$ACCENT_HI"
photo_add "$out/set_photo_add_d.png" "$ACCENT_LO" "$ACCENT" "$TEXT"

# Top zone: one small tile per gadget (84 x 40), laid out like the eight
# gadgets of the main window, each with its number and a plus.
slot() {
  local file=$1 number=$2 fill=$3 stroke=$4 mark=$5
  face 84 40 6 "$fill" "$stroke" "$file" \
    -stroke none -fill "$mark" -draw "rectangle 2,12 4,28" \
    -fill "$TEXT" -font "$FONT" -pointsize 20 -draw "text 16,28 '$number'" \
    -fill none -stroke "$mark" -strokewidth 2.5 -draw "line 62,13 62,27" -draw "line 55,20 69,20"
}
for k in 1 2 3 4 5 6 7 8; do
  slot "$out/set_slot${k}_n.png" "$k" "$PANEL"     "$LINE"   "$ACCENT"
  slot "$out/set_slot${k}_h.png" "$k" "$PANEL_HI"  "$ACCENT" "$ACCENT_HI"
  slot "$out/set_slot${k}_d.png" "$k" "$ACCENT_LO" "$ACCENT" "$TEXT"
done

# The top zone in miniature behind the tiles (380 x 104).
face 380 104 8 none "$LINE" "$out/set_topzone.png" \
  -stroke "$LINE" -strokewidth 1 -draw "line 12,52 368,52"
