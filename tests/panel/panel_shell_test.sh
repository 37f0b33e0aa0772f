#!/usr/bin/env bash
# The panel's main window end to end on the virtual card: start-up, pages,
# tray, a second copy, the GPU menu, the BIOS button, no driver, and quitting
# with "QuitState" 1. Screenshots at scale 0.6667 (the skin's own size) and
# 1.0, and of the tray menu, go to screens/panel/.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"

shots=$SUITE_OUT/screens/panel
mkdir -p "$shots"
app_key='HKCU\Software\Dravenor\Mirvale'
fail() { echo "FAIL: $*"; exit 1; }
check() { local what=$1 got=$2 want=$3; [ "$got" = "$want" ] || fail "$what: '$got', expected '$want'"; echo "ok: $what"; }

reg_set() { "$WINE64" reg add "$app_key" /v "$1" /d "$2" /f >/dev/null 2>&1; }
saved_quit=$("$WINE64" reg query "$app_key" /v QuitState 2>/dev/null | tr -d '\r' | awk '$1=="QuitState"{print $3}' || true)
copy_dir=
cleanup()
{
  set +e
  panel_stop
  if [ -n "$saved_quit" ]; then reg_set QuitState "$saved_quit"
  else "$WINE64" reg delete "$app_key" /v QuitState /f >/dev/null 2>&1; fi
  [ -n "$copy_dir" ] && rm -rf "$copy_dir"
  vdisplay_stop
}
vdisplay_start
trap cleanup EXIT

main_visible() { xdotool search --onlyvisible --name '^Kestrovan$' >/dev/null 2>&1 && echo yes || echo no; }
tray_click()
{
  local tray
  tray=$(xdotool search --onlyvisible --name 'Wine System Tray' | head -n 1)
  [ -n "$tray" ] || fail "no tray window"
  xdotool mousemove --window "$tray" 10 10
  sleep 0.3
  xdotool click "$1"
}
# The PID of a process of this test's Wine prefix whose command line names $1.
own_process()
{
  local pid
  for pid in $(pgrep -f "$1" || true); do
    tr '\0' '\n' </proc/"$pid"/environ 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && { echo "$pid"; return; }
  done
}
# Presses the BIOS button, ends the Tessaro it started and prints its command line.
bios_saver_args()
{
  local tessaro= i
  # A GPU change applies the card's profile: the panel takes clicks again
  # once its wait box has run.
  for i in $(seq 100); do panel_press 12318 && break; sleep 0.2; done
  [ "$i" -lt 100 ] || { echo "the BIOS button did not take the press" >&2; return 1; }
  for i in $(seq 200); do
    tessaro=$(own_process Tessaro.exe)
    [ -n "$tessaro" ] && break
    sleep 0.1
  done
  [ -n "$tessaro" ] || fail "the BIOS button started no Tessaro"
  sleep 0.5
  tr '\0' ' ' </proc/"$tessaro"/cmdline | sed 's/ *$//'
  end_pid "$tessaro"
}
wait_gone() { local pid=$1 i; for i in $(seq 200); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done; return 1; }

echo "== start, pages, close to the tray, a second copy"
reg_set QuitState 0
panel_start default
panel_wait_page 12322
check "main window shown" "$(main_visible)" yes
check "GPU name" "$(panel_text 12345)" "$(vgpu get gpu0.name)"
check "overclock button checked" "$(( $(panel_state 12322) & 4 ))" 4
sleep 1
screenshot "$shots/main_0.6667.png"
for page in 12321 12324 12325 12326 12327 12322; do
  press "$page"
  panel_wait_page "$page"
done
echo "ok: each page button shows its page alone"
check "hidden buttons" "$(( $(panel_state 12323) & 1 ))$(( $(panel_state 12329) & 1 ))" 00
check "profile 6 and gadgets 5-8 shown" \
  "$(for id in 12335 12341 12342 12343 12344; do printf %d $(( $(panel_state $id) & 1 )); done)" 11111
# No NVIDIA Control Panel in this prefix: the button says so instead of nothing.
press 12320
wait_window "NVIDIA Control Panel - Kestrovan" 20 >/dev/null || fail "the control panel button told nothing"
echo "ok: the control panel button says it is not installed"
dismiss_window "NVIDIA Control Panel - Kestrovan" Return 20 || fail "the control panel box stayed"
press 12326
panel_wait_page 12326
press 12315
panel_wait_page 0
check "close hides the window" "$(main_visible)" no
kill -0 "$PANEL_PID" || fail "close ended the panel"
second=$(wine_start "$PANEL_EXE")
wait_gone "$second" || fail "the second copy did not end"
panel_wait_page 12326
check "a second copy shows the first, on its page" "$(main_visible)" yes
panel_stop

echo "== /A: the tray only; a click shows the overclock page; Quit from the tray menu"
panel_start default /A
sleep 2
check "/A page" "$(panel_page)" 0
check "/A window" "$(main_visible)" no
tray_click 1
panel_wait_page 12322
check "tray click shows the window" "$(main_visible)" yes
tray_click 3
# The menu opens at the pointer; Quit is its last item, just above its
# bottom edge, whatever items stand above it. A loaded machine opens it
# late: wait until the point just inside it is over a window of its own.
# A menu is a window without a name whose top left corner is at the pointer.
eval "$(xdotool getmouselocation --shell)"
menu_x=$((X + 20)) menu_y=$((Y + 10)) click_x=$X click_y=$Y
is_menu() {
  [ -z "$(xdotool getwindowname "$WINDOW" 2>/dev/null)" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
  [ "$X" -le "$menu_x" ] && [ "$Y" -le "$menu_y" ] && [ "$X" -ge $((click_x - 20)) ] && [ "$Y" -ge $((click_y - 20)) ] &&
    [ "$HEIGHT" -ge 40 ]
}
menu_opened() {
  local i
  for i in $(seq "$1"); do
    xdotool mousemove "$menu_x" "$menu_y"
    eval "$(xdotool getmouselocation --shell)"
    is_menu && return 0
    sleep 0.1
  done
  return 1
}
# Now and then a right-click on Wine's tray opens nothing (seen under load,
# the panel's window just shown): a user clicks again, and so does this
# test, saying so. Two clicks that open nothing fail.
if ! menu_opened 50; then
  screenshot "$shots/tray_menu_missing.png"
  echo "note: the first right-click on the tray icon opened no menu; clicking again"
  tray_click 3
  menu_opened 100 || fail "the tray menu did not open"
fi
screenshot "$shots/tray_menu.png"
xdotool mousemove $((X + 20)) $((Y + HEIGHT - 10))
sleep 0.5
xdotool click 1
pid=$PANEL_PID
wait_gone "$pid" || fail "Quit in the tray menu did not end the panel"
PANEL_PID=
echo "ok: Quit in the tray menu"
panel_stop

echo "== GPU menu and BIOS button on the multi card"
panel_start multi
vgpu set gpu1.name "NVIDIA GeForce RTX 4080" >/dev/null
args=$(bios_saver_args) || fail "GPU 1: the BIOS button started no Tessaro"
case $args in *'Tessaro.exe') echo "ok: BIOS button for GPU 1: no arguments" ;; *) fail "Tessaro arguments: $args" ;; esac
panel_command 12301   # the BIOS button minimised the panel: open it again
panel_command 12639               # the selected GPU again: nothing changes
sleep 1
check "same GPU chosen" "$(panel_text 12345)" "$(vgpu get gpu0.name)"
panel_command 12640
panel_wait_text 12345 'RTX 4080'
echo "ok: choosing GPU 2 shows its name"
args=$(bios_saver_args) || fail "GPU 2: the BIOS button started no Tessaro"
case $args in *'Tessaro.exe /G2'*) echo "ok: BIOS button for GPU 2: /G2" ;; *) fail "Tessaro arguments: $args" ;; esac
panel_stop

echo "== no driver, a failed start, no GPU"
for scenario in nodriver initfail; do
  panel_start "$scenario"
  panel_wait_page 12322
  check "$scenario: the user is told" "$(panel_text 12345)" "No NVIDIA driver answered"
  screenshot "$shots/main_$scenario.png"
  panel_stop
done
panel_start nogpu
panel_wait_page 12322
check "nogpu: demo name" "$(panel_text 12345)" "GeForce RTX™"
panel_stop

echo "== quitting with QuitState 1 restores the lighting"
reg_set QuitState 1
panel_start default
panel_wait_page 12322
vgpu mark >/dev/null
pid=$PANEL_PID
panel_command 12299
wait_gone "$pid" || fail "Quit did not end the panel"
PANEL_PID=
i2c=$(vgpu log i2c)
echo "$i2c" | grep -q 'addr=0x92 write' || fail "no lighting writes on quit: $i2c"
echo "ok: the lighting was reset on quit ($(echo "$i2c" | grep -c write) writes)"
panel_stop
reg_set QuitState 0

echo "== scale 1.0"
copy_dir=$(mktemp -d /tmp/panel-scale.XXXXXX)
cp "$SUITE_OUT/dist/Mirvale.exe" "$copy_dir/"
cp -r "$SUITE_OUT/dist/UI" "$copy_dir/"
sed -i 's/^Shrink=.*/Shrink=1920\r/' "$copy_dir/UI/Mirvale.cfg"
PANEL_EXE=$copy_dir/Mirvale.exe panel_start default
panel_wait_page 12322
sleep 1
eval "$(xdotool getwindowgeometry --shell "$(wait_window Kestrovan)")"
check "window width at scale 1.0" "$WIDTH" 1920
screenshot "$shots/main_1.0.png"
panel_stop
echo PASS
