#!/usr/bin/env bash
# What the user reaches with the mouse on the main window, by real clicks and
# keys: the profile picture chosen through the open-file dialog (from the
# settings page's "+" and from a double-click on the picture), shown, kept
# with the profile over a restart, a file that is no picture refused, RESET
# back to the default; and the GPU menu opened by a double-click and a
# right-click on the GPU name on a machine with two cards.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
shots=$SUITE_OUT/screens/panel
mkdir -p "$shots"
work=$(mktemp -d /tmp/panel-mouse.XXXXXX)
cleanup() { panel_stop; vdisplay_stop; rm -rf "$work"; }
trap cleanup EXIT
vdisplay_start
fail() { echo "FAIL: $*"; exit 1; }
WINDOW_TEXT=${PANEL_WINDOW_TEXT:?}

SETTING_PAGE=12321 PHOTO=12347 PHOTO_ADD=12377 PHOTO_RESET=12378 GPU_NAME=12345
DIALOG="Profile picture" REFUSED="Not a picture"
winpath() { local p=$1; echo "Z:${p//\//\\}"; }

# The mean colour of the picture's place on the screen, as "R G B" (0-255).
photo_colour() {
  local l t r b
  read -r l t r b <<<"$(panel_rect $PHOTO)"
  screenshot "$work/shot.png"
  convert "$work/shot.png" -crop "$((r - l - 8))x$((b - t - 8))+$((l + 4))+$((t + 4))" +repage -resize 1x1\! \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
is_green() { read -r r g b <<<"$(photo_colour)"; [ "$g" -gt 200 ] && [ "$r" -lt 60 ] && [ "$b" -lt 60 ]; }
centre_of() { local l t r b; read -r l t r b <<<"$(panel_rect "$1")"; echo "$(((l + r) / 2)) $(((t + b) / 2))"; }
# Types a file's path into the open-file dialog and takes it.
choose_file() {
  wait_window "$DIALOG" 20 >/dev/null || fail "no open-file dialog"
  focus_window "$DIALOG" || fail "the dialog does not take the focus"
  xdotool type --delay 15 "$(winpath "$1")"
  xdotool key Return
}

convert -size 120x120 xc:'#00FF00' "$work/green.png"
echo "not a picture" >"$work/notes.png"

# ---- the picture ------------------------------------------------------------------
panel_start default
panel_wait_page 12322 30
settle
visible $PHOTO || fail "the profile picture is not shown"
press $SETTING_PAGE
panel_wait_page $SETTING_PAGE
settle
# shellcheck disable=SC2046
xdotool mousemove $(centre_of $PHOTO_ADD) click 1
choose_file "$work/green.png"
wait_until 10 is_green || fail "the chosen picture is not shown: mean colour $(photo_colour)"
[ "$(stored UserMode1Photo)" = "$(winpath "$work/green.png")" ] || fail "the picture is kept as '$(stored UserMode1Photo)'"
screenshot "$shots/picture_chosen.png"
echo "ok: a PNG chosen through the dialog shows and is kept with the profile"

# A text file named .png: refused with a message, nothing changes.
# shellcheck disable=SC2046
xdotool mousemove $(centre_of $PHOTO) click --repeat 2 --delay 80 1
choose_file "$work/notes.png"
wait_window "$REFUSED" 10 >/dev/null || fail "no message for a file that is no picture"
texts "$REFUSED" | grep -q "is not a picture" || fail "the message reads: $(texts "$REFUSED")"
screenshot "$shots/picture_refused.png"
dismiss_window "$REFUSED" Return || fail "the message does not close"
is_green || fail "a refused file changed the picture: $(photo_colour)"
[ "$(stored UserMode1Photo)" = "$(winpath "$work/green.png")" ] || fail "a refused file was stored: '$(stored UserMode1Photo)'"
echo "ok: a double-click on the picture opens the dialog; a text file named .png is refused"

# Over a restart.
panel_stop
panel_start default
panel_wait_page 12322 30
settle
wait_until 10 is_green || fail "the picture did not survive the restart: $(photo_colour)"
echo "ok: the picture survives a restart"

# RESET: the default picture again.
press $SETTING_PAGE
panel_wait_page $SETTING_PAGE
settle
# shellcheck disable=SC2046
xdotool mousemove $(centre_of $PHOTO_RESET) click 1
wait_until 10 eval '! is_green' || fail "RESET kept the chosen picture"
case "$(stored UserMode1Photo)" in *'\UI\photo.jpg') ;; *) fail "RESET stored '$(stored UserMode1Photo)'" ;; esac
echo "ok: RESET brings back the default picture"
panel_stop

# ---- the GPU menu from the GPU name ------------------------------------------------
PANEL_KEYS="gpu1.name=NVIDIA_GeForce_RTX_4080" panel_start multi
panel_wait_page 12322 30
settle
first=$(panel_text $GPU_NAME)
# shellcheck disable=SC2046
xdotool mousemove $(centre_of $GPU_NAME) click --repeat 2 --delay 80 1
sleep 1
screenshot "$shots/gpu_menu.png"
# The menu: the first card (checked), a separator, the second card.
xdotool key Down Down Return
panel_wait_text $GPU_NAME 'RTX_4080' 10 || fail "a double-click on the GPU name chose no GPU: '$(panel_text $GPU_NAME)'"
echo "ok: a double-click on the GPU name opens the GPU menu"
settle
# shellcheck disable=SC2046
xdotool mousemove $(centre_of $GPU_NAME) click 3
sleep 1
xdotool key Down Return
panel_wait_text $GPU_NAME "^$first\$" 10 || fail "a right-click on the GPU name chose no GPU: '$(panel_text $GPU_NAME)'"
echo "ok: a right-click on the GPU name opens the GPU menu"
echo PASS
