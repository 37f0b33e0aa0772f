#!/usr/bin/env bash
# The gadgets and the health watch in the running panel on the virtual card:
# gadgets show the card's values and follow a change within one refresh
# interval, in degree F too; the warning box at 85 degree C, its text kept and
# the user's window left in front while the same warning holds, brought
# forward when the warning changes (stopped fans with the hot warning muted),
# and none with "WarnMsg" 1. The reading menu by a real double-click, its
# choice stored for the GPU and its profile. Screenshots go to screens/gadgets/.
set -uo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"

shots=$SUITE_OUT/screens/gadgets
mkdir -p "$shots"
app_key='HKCU\Software\Dravenor\Mirvale'
hot_text='The GPU temperature is relatively high please check fan setting and ventilation of your PC environment.'
fan_text='We have detected the fan is not spinning please check fan setting.'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

reg_get() { "$WINE64" reg query "$app_key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1==n{print $3}'; }
reg_set() { "$WINE64" reg add "$app_key" /v "$1" /d "$2" /f >/dev/null 2>&1; }
reg_restore() { if [ -n "$2" ]; then reg_set "$1" "$2"; else "$WINE64" reg delete "$app_key" /v "$1" /f >/dev/null 2>&1; fi; }
saved_unit=$(reg_get TemperatureUnit)
saved_warn=$(reg_get WarnMsg)
saved_interval=$(reg_get Interval)
cleanup()
{
  set +e
  panel_stop
  reg_restore TemperatureUnit "$saved_unit"
  reg_restore WarnMsg "$saved_warn"
  reg_restore Interval "$saved_interval"
  vdisplay_stop
}
vdisplay_start
trap cleanup EXIT

# The visible gadget whose text starts with the label, e.g. "GPU TEMP:".
gadget_showing() {
  local id
  for id in 12337 12338 12339 12340; do
    panel_text "$id" | grep -q "^$1:" && { echo "$id"; return 0; }
  done
  return 1
}
box_text() { "$WINE64" "$DIALOG_TEXT" Warning 1003 2>/dev/null | tr -d '\r'; }
box_visible() { "$WINE64" "$DIALOG_TEXT" Warning 1003 >/dev/null 2>&1; }
# Wine's foreground window (the window manager may keep its own focus
# elsewhere: a box coming forward without user input is not given the X focus).
active_name() { "$WINE64" "$DIALOG_TEXT" --foreground 2>/dev/null | tr -d '\r'; }
# The window seen at the centre of the warning box.
box_over() { "$WINE64" "$DIALOG_TEXT" --over Warning 2>/dev/null | tr -d '\r'; }
# wait_for SECONDS COMMAND...: until the command succeeds
wait_for() {
  local seconds=$1 i; shift
  for i in $(seq $((seconds * 5))); do "$@" && return 0; sleep 0.2; done
  return 1
}
text_is() { [ "$(panel_text "$1")" = "$2" ]; }
box_says() { box_visible && [ "$(box_text)" = "$1" ]; }

reg_set TemperatureUnit 0
reg_set WarnMsg 0
reg_set Interval 3
panel_start default || exit 1
main=$(wait_window Kestrovan 20) || exit 1

# ---- Gadgets follow the card ------------------------------------------------
temp=$(gadget_showing 'GPU TEMP') || { fail "no gadget shows the temperature: $(panel_text 12338)"; temp=12338; }
volt=$(gadget_showing 'CORE VOLTAGE') || { fail "no gadget shows the core voltage"; volt=12339; }
vgpu set gpu0.temp 57 >/dev/null
vgpu set gpu0.voltage.uv 1043000 >/dev/null
# One interval is 3 s: the next refresh shows both (a second of grace for Wine).
if wait_for 4 text_is "$temp" "GPU TEMP: 57 'C"; then ok "temperature followed the card"
else fail "temperature gadget reads '$(panel_text "$temp")', not 57 'C"; fi
if wait_for 1 text_is "$volt" "CORE VOLTAGE: 1043 mV"; then ok "core voltage followed the card"
else fail "voltage gadget reads '$(panel_text "$volt")'"; fi
vgpu set gpu0.temp 61 >/dev/null
if wait_for 4 text_is "$temp" "GPU TEMP: 61 'C"; then ok "and again within one interval"
else fail "temperature gadget reads '$(panel_text "$temp")', not 61 'C"; fi
screenshot "$shots/gadgets-celsius.png"
# A temperature that cannot be read shows "--", not 0, and comes back after.
vgpu fault status E3640A56 -5 >/dev/null
if wait_for 4 text_is "$temp" "GPU TEMP: -- 'C"; then ok "an unreadable temperature shows --"
else fail "temperature gadget reads '$(panel_text "$temp")' while the read fails"; fi
screenshot "$shots/gadgets-unread.png"
vgpu fault status E3640A56 off >/dev/null
if wait_for 4 text_is "$temp" "GPU TEMP: 61 'C"; then ok "and the reading again once it can be read"
else fail "temperature gadget reads '$(panel_text "$temp")' after the fault"; fi
panel_stop

# ---- Degree F ----------------------------------------------------------------
reg_set TemperatureUnit 1
panel_start default || exit 1
main=$(wait_window Kestrovan 20) || exit 1
temp=$(gadget_showing 'GPU TEMP') || temp=12338
vgpu set gpu0.temp 57 >/dev/null
# (57 x 18 + 324) / 10 = 135
if wait_for 4 text_is "$temp" "GPU TEMP: 135 'F"; then ok "degree F by the integer rule"
else fail "temperature gadget reads '$(panel_text "$temp")', not 135 'F"; fi
screenshot "$shots/gadgets-fahrenheit.png"

# ---- The reading menu by real input: double-click, choose, stored ----------------
# Gadget 1 sits at (286, 124) of the 1920-wide layout, 345 x 135; the skin
# shows the window 1280 wide.
read -r wx wy <<<"$(xdotool getwindowgeometry --shell "$main" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')"
gx=$((wx + (286 * 1280 + 960) / 1920 + 345 * 1280 / 1920 / 2))
gy=$((wy + (124 * 1280 + 960) / 1920 + 135 * 1280 / 1920 / 2))
reading_menu() {   # reading_menu DOWNS: double-click gadget 1, then Down x DOWNS, Return
  xdotool mousemove "$gx" "$gy" click --repeat 2 --delay 80 1
  sleep 1.2
  screenshot "$shots/reading-menu.png"
  local i; for i in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
}
gadget1_shows() { panel_text 12337 | grep -q "^$1:"; }
stored() { "$WINE64" reg query "$app_key" /s 2>/dev/null | tr -d '\r' | grep -Eq "^ +$1 +REG_SZ +$2\$"; }
reading_menu 10
if wait_for 3 gadget1_shows 'GPU USAGE'; then ok "the menu's choice is shown"
else fail "gadget 1 reads '$(panel_text 12337)' after choosing GPU USAGE"; fi
stored Gadget1 9 && ok "stored as Gadget1 = 9" || fail "no Gadget1 = 9 in the GPU's key"
stored 'UserMode[1-6]Gadget1' 9 && ok "copied into the active profile" || fail "no UserMode<n>Gadget1 = 9"
reading_menu 1
wait_for 3 gadget1_shows 'GPU CLK' || fail "gadget 1 not back on GPU CLK: '$(panel_text 12337)'"
stored Gadget1 0 || fail "Gadget1 not stored back as 0"

# ---- The health watch (every 30 s) -----------------------------------------------
vgpu set gpu0.temp 85 >/dev/null
if wait_for 40 box_says "$hot_text"; then ok "85 C: the hot warning"
else fail "no hot warning at 85 C (box: '$(box_text)')"; fi
sleep 0.5
[ "$(active_name)" = Warning ] && ok "the new box is in front" || fail "active window is '$(active_name)'"
screenshot "$shots/warning-hot.png"

# The user goes back to the panel and leaves the box open: the same warning
# does not take the foreground again at the next check.
xdotool windowactivate "$main" 2>/dev/null
sleep 1
[ "$(active_name)" = Kestrovan ] || fail "could not activate the panel ('$(active_name)')"
sleep 31
box_says "$hot_text" && ok "the open box keeps its text" || fail "box now '$(box_text)'"
[ "$(active_name)" = Kestrovan ] && ok "the open box stayed behind the panel" ||
  fail "the box took the foreground again ('$(active_name)')"

# The panel's own pages do not cover it: a page shown comes up beneath it.
press 12324; panel_wait_page 12324 || true   # the fan page
sleep 0.5
[ "$(box_over)" = Warning ] && ok "the open box stays above a page shown" ||
  fail "the box is covered by '$(box_over)'"
press 12322; panel_wait_page 12322 || true

# A different warning (fans stopped on the hot card, the hot warning muted)
# changes the text and comes forward.
fan1_max=$(vgpu get gpu0.fan1.rpm_max); fan2_max=$(vgpu get gpu0.fan2.rpm_max)
vgpu set gpu0.fan1.rpm_max 0 >/dev/null
vgpu set gpu0.fan2.rpm_max 0 >/dev/null
reg_set WarnMsg 1
if wait_for 40 box_says "$fan_text"; then ok "stopped fans warn with the hot warning muted"
else fail "box says '$(box_text)'"; fi
sleep 0.5
[ "$(active_name)" = Warning ] && ok "the changed box came forward" || fail "active window is '$(active_name)'"
screenshot "$shots/warning-fans.png"

# OK closes it. 85 C with turning fans and "WarnMsg" 1: no box at the next check.
box=$(xdotool search --onlyvisible --name '^Warning$' | head -n 1)
xdotool key --window "$box" Return
wait_for 3 bash -c '! "$0" "$1" Warning 1003 >/dev/null 2>&1' "$WINE64" "$DIALOG_TEXT" || fail "OK did not close the box"
vgpu set gpu0.fan1.rpm_max "$fan1_max" >/dev/null
vgpu set gpu0.fan2.rpm_max "$fan2_max" >/dev/null
sleep 31
box_visible && fail "a box with WarnMsg 1: '$(box_text)'" || ok "no hot warning with WarnMsg 1"

# ---- "FvSDK" 1 on a machine without the frame-rate SDK ------------------------
# The monitor cannot start: clocks, temperature and voltage come from the
# driver as without the setting, never 0 for ever.
panel_stop
reg_set TemperatureUnit 0
reg_set FvSDK 1
PANEL_KEYS="fvsdk.present=0" panel_start default || exit 1
wait_window Kestrovan 20 >/dev/null || exit 1
temp=$(gadget_showing 'GPU TEMP') || temp=12338
vgpu set gpu0.temp 57 >/dev/null
if wait_for 4 text_is "$temp" "GPU TEMP: 57 'C"; then ok "without the SDK the temperature is the driver's"
else fail "with FvSDK 1 and no SDK the temperature gadget reads '$(panel_text "$temp")'"; fi
"$WINE64" reg delete "$app_key" /v FvSDK /f >/dev/null 2>&1

[ "$failures" -eq 0 ] || { echo "$failures failures; screenshots in $shots"; exit 1; }
echo PASS
