# The installer's pictures, in the suite's colours instead of the installer
# tool's stock ones: the welcome and finish pages' side picture (164 x 314)
# and the other pages' header picture (150 x 57). They go beside the
# installer script (installer/), not into the skin: the panel never shows them.
# NSIS reads plain 24-bit BMP files.

installer_out=${INSTALLER_PICTURES:-$here/../../installer}

convert -size 164x314 gradient:"$BG_TOP"-"$BG_BOTTOM" \
  \( -size 164x314 xc:none -fill "$ACCENT" -draw "circle 150,10 150,90" -blur 0x30 \
     -channel A -evaluate multiply 0.25 +channel \) -composite \
  -fill "$ACCENT" -stroke none -draw "polygon 40,150 74,82 98,82 64,150" \
  -fill "$TEXT" -draw "polygon 78,150 90,124 102,150" \
  -fill "$TEXT" -font "$FONT" -pointsize 17 -draw "text 22,190 'KESTROVAN'" \
  -fill "$MUTED" -pointsize 11 -draw "text 22,210 'GeForce tuning suite'" \
  -fill "$ACCENT" -draw "rectangle 22,222 142,224" \
  -type TrueColor "BMP3:$installer_out/wizard.bmp"

convert -size 150x57 xc:"$PANEL" \
  -fill "$ACCENT" -stroke none -draw "polygon 10,46 28,10 40,10 22,46" \
  -fill "$TEXT" -draw "polygon 30,46 36,33 42,46" \
  -fill "$TEXT" -font "$FONT" -pointsize 14 -draw "text 50,34 'KESTROVAN'" \
  -type TrueColor "BMP3:$installer_out/header.bmp"
