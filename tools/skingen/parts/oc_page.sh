# The overclock page's pictures: the scan button and the two check buttons
# (Linked, Prioritize). Save and Reset use the skin's wide buttons.
# Sourced by ../make_skin.sh: palette, $FONT, $out, face and ic in scope.

# Scan button (226 x 44): a rising curve and the scanner's name.
oc_scan() {
  local file=$1 fill=$2 stroke=$3 curve=$4 text=$5
  face 226 44 22 "$fill" "$stroke" "$file" \
    -fill none -stroke "$curve" -strokewidth 2.5 -draw "stroke-linejoin round stroke-linecap round polyline 22,31 32,27 40,18 48,15 56,14" \
    -stroke "$text" -strokewidth 1.5 -draw "line 20,33 58,33" -draw "line 20,11 20,33" \
    -fill "$text" -stroke none -font "$FONT" -pointsize 20 -gravity west -draw "text 74,1 'ZENTRAC'"
}
oc_scan "$out/oc_scan_n.png" "$PANEL"     "$LINE"   "$ACCENT"    "$TEXT"
oc_scan "$out/oc_scan_h.png" "$PANEL_HI"  "$ACCENT" "$ACCENT_HI" "#ffffff"
oc_scan "$out/oc_scan_d.png" "$ACCENT_LO" "$ACCENT" "$TEXT"      "$TEXT"

# Check buttons (36 x 36): an empty box, and a tick on the brand colour when
# checked; hover lights the border.
oc_check() {
  local file=$1 fill=$2 stroke=$3 tick=$4
  if [ "$tick" = none ]; then
    face 36 36 6 "$fill" "$stroke" "$file"
  else
    face 36 36 6 "$fill" "$stroke" "$file" \
      -fill none -stroke "$tick" -strokewidth 3.5 -draw "stroke-linejoin round stroke-linecap round polyline 9,18 15,25 27,11"
  fi
}
oc_check "$out/oc_check_n.png"  "$BG_BOTTOM" "$MUTED"     none
oc_check "$out/oc_check_h.png"  "$PANEL_HI"  "$ACCENT"    none
oc_check "$out/oc_check_d.png"  "$ACCENT_LO" "$ACCENT"    none
oc_check "$out/oc_check_tn.png" "$ACCENT"    "$ACCENT"    "$TEXT"
oc_check "$out/oc_check_th.png" "$ACCENT_HI" "$TEXT"      "#ffffff"
oc_check "$out/oc_check_td.png" "$ACCENT_LO" "$ACCENT_HI" "$TEXT"
