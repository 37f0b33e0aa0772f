#!/usr/bin/env bash
# Draws every picture of the skin from one colour palette with ImageMagick.
# Change a colour and run it again to recolour the whole skin:
#
#   ACCENT='#1fb8ff' bash tools/skingen/make_skin.sh [skin/UI]
#
# Each window's own pictures are drawn by a script of its own in parts/
# (sourced here with the palette and the helpers below in scope). To redraw
# only some of them:
#
#   bash tools/skingen/make_skin.sh skin/UI gadgets fan_page
#
# Sizes are design pixels of the 1920-wide layout (Mirvale.cfg places them).
# No picture uses RGB(0, 0, 12), the key colour that stands for transparency.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../skin/UI}
shift $(( $# > 0 ? 1 : 0 ))
only_parts=("$@")
mkdir -p "$out"
out=$(cd "$out" && pwd)

# Palette.
BG_TOP=${BG_TOP:-'#191c23'}       # window background, top
BG_BOTTOM=${BG_BOTTOM:-'#0d0f13'} # window background, bottom
PANEL=${PANEL:-'#161a21'}         # page and tile faces
PANEL_HI=${PANEL_HI:-'#1f242d'}   # raised faces, hover
LINE=${LINE:-'#2c323d'}           # hairlines and borders
ACCENT=${ACCENT:-'#e3262e'}       # the brand colour
ACCENT_HI=${ACCENT_HI:-'#ff4a50'} # brand colour under the mouse
ACCENT_LO=${ACCENT_LO:-'#8f1318'} # brand colour pressed
TEXT=${TEXT:-'#eceef2'}
MUTED=${MUTED:-'#8b93a1'}
DISABLED=${DISABLED:-'#4a505b'}

FONT="$out/fonts/Vivadevu Regular.ttf"
[ -f "$FONT" ] || FONT=DejaVu-Sans

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A rounded face: face W H RADIUS FILL STROKE OUT [extra draw args...]
face() {
  local w=$1 h=$2 r=$3 fill=$4 stroke=$5 file=$6; shift 6
  convert -size "${w}x${h}" xc:none -fill "$fill" -stroke "$stroke" -strokewidth 1.5 \
    -draw "roundrectangle 1,1 $((w - 2)),$((h - 2)) $r,$r" "$@" -strip "PNG32:$file"
}

# A 45 x 45 line icon: ic FILE draw-args...
ic() {
  local file=$1; shift
  convert -size 45x45 xc:none -fill none -stroke "$TEXT" -strokewidth 2.5 "$@" -strip "PNG32:$file"
}

draw_base() {
# ---- Main window background (1920 x 1080) ---------------------------------
convert -size 1920x1080 gradient:"$BG_TOP"-"$BG_BOTTOM" \
  \( -size 192x108 xc:none -fill "$ACCENT" -draw "circle 176,4 176,70" -blur 0x24 \
     -channel A -evaluate multiply 0.16 +channel -resize '1920x1080!' \) -composite \
  -fill none -stroke "$LINE" -strokewidth 1 \
  -draw "line 0,88 1920,88" \
  -stroke "$ACCENT" -strokewidth 3 -draw "line 0,88 330,88" \
  -stroke "$LINE" -strokewidth 1 \
  -draw "roundrectangle 12,100 256,1068 10,10" \
  -draw "roundrectangle 262,100 1908,458 10,10" \
  -draw "line 286,392 1884,392" \
  -stroke "$ACCENT" -strokewidth 2 -draw "line 262,124 262,184" -draw "line 12,476 12,536" \
  -fill "$MUTED" -stroke none -font "$FONT" -pointsize 18 \
  -draw "text 24,364 'PROFILE PICTURE'" \
  -draw "text 286,434 'PROFILES'" \
  -fill "$PANEL" -draw "rectangle 269,466 1900,1060" \
  -quality 92 "$out/bg.jpg"

# ---- Page background (1631 x 594): opaque, the page window is a rectangle --
convert -size 1631x594 gradient:"$PANEL_HI"-"$PANEL" \
  -fill none -stroke "$LINE" -strokewidth 2 -draw "rectangle 1,1 1629,592" \
  -stroke "$ACCENT" -strokewidth 4 -draw "line 24,22 24,74" \
  -stroke "$LINE" -strokewidth 1 -draw "line 24,92 1606,92" \
  -strip "$out/TEST_4b.png"

# ---- Buttons ---------------------------------------------------------------
# Page and navigation buttons (226 x 70), all seven states.
nav() {
  local file=$1 fill=$2 stroke=$3 bar=$4
  face 226 70 8 "$fill" "$stroke" "$file" -stroke none -fill "$bar" -draw "rectangle 8,16 12,54"
}
nav "$out/btn_nav_n.png"  "$PANEL"    "$LINE"      "$LINE"
nav "$out/btn_nav_h.png"  "$PANEL_HI" "$MUTED"     "$ACCENT"
nav "$out/btn_nav_d.png"  "$ACCENT_LO" "$ACCENT"   "$TEXT"
nav "$out/btn_nav_tn.png" "$ACCENT"   "$ACCENT"    "$TEXT"
nav "$out/btn_nav_th.png" "$ACCENT_HI" "$TEXT"     "$TEXT"
nav "$out/btn_nav_td.png" "$ACCENT_LO" "$ACCENT_HI" "$TEXT"
nav "$out/btn_nav_u.png"  "$BG_BOTTOM" "$DISABLED" "$DISABLED"

# Wide action buttons (226 x 44): Restore All, BIOS, page actions.
wide() { face 226 44 22 "$2" "$3" "$1"; }
wide "$out/btn_wide_n.png"  "$PANEL"     "$LINE"
wide "$out/btn_wide_h.png"  "$PANEL_HI"  "$ACCENT"
wide "$out/btn_wide_d.png"  "$ACCENT_LO" "$ACCENT"
wide "$out/btn_wide_tn.png" "$ACCENT"    "$ACCENT"
wide "$out/btn_wide_th.png" "$ACCENT_HI" "$TEXT"
wide "$out/btn_wide_td.png" "$ACCENT_LO" "$ACCENT_HI"
wide "$out/btn_wide_u.png"  "$BG_BOTTOM" "$DISABLED"

# Profile buttons (200 x 48).
prof() { face 200 48 6 "$2" "$3" "$1"; }
prof "$out/btn_profile_n.png"  "$PANEL"     "$LINE"
prof "$out/btn_profile_h.png"  "$PANEL_HI"  "$MUTED"
prof "$out/btn_profile_d.png"  "$ACCENT_LO" "$ACCENT"
prof "$out/btn_profile_tn.png" "$ACCENT"    "$ACCENT"
prof "$out/btn_profile_th.png" "$ACCENT_HI" "$TEXT"
prof "$out/btn_profile_td.png" "$ACCENT_LO" "$ACCENT_HI"
prof "$out/btn_profile_u.png"  "$BG_BOTTOM" "$DISABLED"

# Title-bar icon buttons (44 x 40): minimise, close, control panel, GPU menu.
icon_button() {   # icon_button NAME STATE GLYPH-DRAW...
  local name=$1 state=$2 fill stroke colour; shift 2
  case $state in
    n) fill=none;        stroke=none;     colour=$MUTED ;;
    h) fill=$PANEL_HI;   stroke=$LINE;    colour=$TEXT ;;
    d) fill=$ACCENT_LO;  stroke=$ACCENT;  colour=$TEXT ;;
  esac
  local draws=() g
  for g in "$@"; do draws+=(-draw "$g"); done
  face 44 40 6 "$fill" "$stroke" "$out/btn_${name}_$state.png" \
    -fill none -stroke "$colour" -strokewidth 2.5 "${draws[@]}"
}
for state in n h d; do
  icon_button min "$state" "line 13,21 31,21"
  icon_button close "$state" "line 14,12 30,28" "line 30,12 14,28"
  icon_button panel "$state" "roundrectangle 11,9 33,28 3,3" "line 16,33 28,33" "line 22,28 22,33"
  icon_button gpu "$state" "line 14,16 22,25" "line 22,25 30,16"
done

# Brand and logo: word marks.
logo() {
  local file=$1 colour=$2 bar=$3
  convert -size 320x64 xc:none -font "$FONT" -pointsize 38 -fill "$colour" \
    -draw "text 56,45 'KESTROVAN'" -fill "$bar" -draw "polygon 10,50 30,14 44,14 24,50" \
    -strip "PNG32:$file"
}
logo "$out/logo_n.png" "$TEXT" "$ACCENT"
logo "$out/logo_h.png" "#ffffff" "$ACCENT_HI"
logo "$out/logo_d.png" "$MUTED" "$ACCENT_LO"
brand() {
  convert -size 180x40 xc:none -font "$FONT" -pointsize 20 -fill "$2" \
    -draw "text 12,27 'DRAVENOR'" -strip "PNG32:$1"
}
brand "$out/brand_n.png" "$MUTED"
brand "$out/brand_h.png" "$TEXT"
brand "$out/brand_d.png" "$ACCENT"

# Gadget tiles, their icons and the small tiles: parts/gadgets.sh.

# ---- Default photo (640 x 480): a stylised graphics card -------------------
convert -size 640x480 radial-gradient:"$PANEL_HI"-"$BG_BOTTOM" \
  -fill "#22262e" -stroke "$LINE" -strokewidth 3 -draw "roundrectangle 40,130 600,350 18,18" \
  -fill "#111317" -stroke "$ACCENT" -strokewidth 4 -draw "circle 190,240 190,150" -draw "circle 450,240 450,150" \
  -stroke "$LINE" -strokewidth 6 \
  -draw "line 190,160 190,320" -draw "line 110,240 270,240" -draw "line 133,183 247,297" -draw "line 247,183 133,297" \
  -draw "line 450,160 450,320" -draw "line 370,240 530,240" -draw "line 393,183 507,297" -draw "line 507,183 393,297" \
  -fill "$ACCENT" -stroke none -draw "circle 190,240 190,222" -draw "circle 450,240 450,222" \
  -fill "$ACCENT" -draw "rectangle 40,356 600,362" \
  -fill "$MUTED" -font "$FONT" -pointsize 26 -draw "text 230,420 'GEFORCE RTX'" \
  -quality 90 "$out/photo.jpg"

}

if [ ${#only_parts[@]} -eq 0 ]; then
  draw_base
  for part in "$here"/parts/*.sh; do
    [ -f "$part" ] && . "$part"
  done
else
  for name in "${only_parts[@]}"; do
    . "$here/parts/${name%.sh}.sh"
  done
  echo "skin pictures of ${only_parts[*]} written to $out"
  exit 0
fi

# ---- Program icon (panel/skin/res/kestrovan.ico) ---------------------------
icon_out=${ICON_OUT:-$here/../../panel/skin/res/kestrovan.ico}
convert -size 256x256 xc:none -fill "$PANEL_HI" -stroke "$LINE" -strokewidth 6 \
  -draw "roundrectangle 8,8 248,248 40,40" -stroke none -fill "$ACCENT" \
  -draw "polygon 60,210 140,46 196,46 116,210" -fill "$TEXT" -draw "polygon 150,210 178,150 206,210" \
  -define icon:auto-resize=256,48,32,16 "$icon_out"

echo "skin pictures written to $out"
