# The status page's pictures: the frame of each of its four graph slots.
# Sourced by ../make_skin.sh: palette, $FONT, $out, face and ic in scope.

# Slot frame (750 x 234): a raised face with the brand mark beside the value
# label and a hairline well round the graph (the graph fills 16,46-734,222).
face 750 234 10 "$PANEL" "$LINE" "$out/status_slot.png" \
  -stroke none -fill "$ACCENT" -draw "rectangle 5,12 8,38" \
  -fill "$BG_BOTTOM" -stroke "$LINE" -strokewidth 1 -draw "rectangle 14,44 735,223"
