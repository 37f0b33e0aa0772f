#!/usr/bin/env bash
# The panel as a new user sees it at 1024, 1280 and 1920 pixels wide: all
# eight gadgets and all six profile buttons are shown and none of them
# overlaps another or the page below; every page is captured at each width
# (screens/layout/) for the eye. The panel runs from a copy of its folder,
# whose layout file sets the width.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"

fail() { echo "FAIL: $*"; exit 1; }
shots=$SUITE_OUT/screens/layout
mkdir -p "$shots"
copy=$(mktemp -d /tmp/layout-e2e.XXXXXX)
cp "$SUITE_OUT/dist/Mirvale.exe" "$copy/"
cp -r "$SUITE_OUT/dist/UI" "$copy/UI"
PANEL_EXE=$copy/Mirvale.exe
cfg=$copy/UI/Mirvale.cfg
shot=$copy/shot.png
cleanup() { panel_stop; vdisplay_stop; rm -rf "$copy"; }
trap cleanup EXIT
vdisplay_start

GADGETS=(12337 12338 12339 12340 12341 12342 12343 12344)
PROFILES=(12330 12331 12332 12333 12334 12335)
PAGES=(12321:settings 12322:overclock 12324:fan 12325:lighting 12326:status 12327:information)

# rect ID: the control's screen rectangle "L T R B" (fails without one).
rect()
{
  local r i
  for i in 1 2 3; do   # a busy panel may let the channel's answer wait
    r=$(panel_rect "$1") && [ -n "$r" ] && { echo "$r"; return 0; }
    sleep 0.5
  done
  fail "no rectangle for control $1"
}
# overlap A B: true when the two controls' rectangles share a pixel.
overlap()
{
  local a b
  read -r -a a <<<"$(rect "$1")"
  read -r -a b <<<"$(rect "$2")"
  [ "${a[0]}" -lt "${b[2]}" ] && [ "${b[0]}" -lt "${a[2]}" ] &&
    [ "${a[1]}" -lt "${b[3]}" ] && [ "${b[1]}" -lt "${a[3]}" ]
}

# A real right-click on gadget 5 with the window low on the screen: the
# reading menu (fifteen entries) opens wholly inside the screen.
menu_inside_screen()
{
  local window=$1 l t r b before after id screen_h
  screen_h=$(xdotool getdisplaygeometry | cut -d' ' -f2)
  xdotool windowmove "$window" 100 $((screen_h - 480))
  sleep 1
  read -r l t r b <<<"$(rect 12341)"
  before=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 3
  local menu= i
  for i in $(seq 50); do
    after=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
    menu=$(comm -13 <(echo "$before") <(echo "$after") | head -n 1)
    [ -n "$menu" ] && break
    sleep 0.1
  done
  [ -n "$menu" ] || fail "no reading menu after a right-click on gadget 5"
  sleep 0.3
  screenshot "$shots/gadget_menu_low.png"
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  echo "menu at $X,$Y, $WIDTH x $HEIGHT, screen $screen_h high"
  [ "$HEIGHT" -gt 200 ] || fail "the window found is no reading menu ($WIDTH x $HEIGHT)"
  [ "$Y" -ge 0 ] && [ $((Y + HEIGHT)) -le "$screen_h" ] || fail "the menu runs off the screen: $Y..$((Y + HEIGHT))"
  xdotool key Escape
  echo "ok: the gadget menu stays on the screen"
}

for width in 1024 1280 1920; do
  echo "== $width pixels wide"
  sed -i "s/^Shrink=[0-9]*/Shrink=$width/" "$cfg"
  panel_start default
  panel_wait_page 12322 30 || fail "$width: the panel did not show its first page"
  window=$(wait_window Kestrovan 20) || fail "$width: no main window"
  for id in "${GADGETS[@]}" "${PROFILES[@]}"; do
    visible "$id" || fail "$width: control $id is not shown"
  done
  # Each gadget and profile button has a place of its own, above the page.
  placed=("${GADGETS[@]}" "${PROFILES[@]}")
  for ((i = 0; i < ${#placed[@]}; ++i)); do
    for ((j = i + 1; j < ${#placed[@]}; ++j)); do
      overlap "${placed[i]}" "${placed[j]}" && fail "$width: ${placed[i]} overlaps ${placed[j]}"
    done
  done
  read -r -a page_top <<<"$(rect 12322)"   # the overclock page button's top: the page zone
  for id in "${placed[@]}"; do
    read -r -a r <<<"$(rect "$id")"
    [ "${r[3]}" -le "${page_top[1]}" ] || fail "$width: control $id reaches into the page zone"
  done
  echo "ok: eight gadgets and six profile buttons, each in its own place"
  for entry in "${PAGES[@]}"; do
    id=${entry%%:*} name=${entry#*:}
    press "$id"
    panel_wait_page "$id" || fail "$width: page $name"
    panel_wait_idle
    sleep 0.5   # the page's first paint
    screenshot "$shot"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/${name}_$width.png"
  done
  [ "$WIDTH" = "$width" ] || fail "the window is $WIDTH wide, not $width"
  [ "$width" = 1024 ] && menu_inside_screen "$window"
  panel_stop
done
echo PASS
