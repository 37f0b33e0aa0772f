#!/usr/bin/env bash
# The settings page in the running panel, with real clicks: the warning box
# and its two sub-options, the temperature unit (the gadgets follow), start
# with Windows (the task is registered and removed through the elevated
# "/INSTALL" and "/UNINSTALL"), and window size 1366 with font size 2, which
# restarts the panel at 1366 pixels with larger fonts. The panel runs from a
# copy of its folder, whose layout file the page writes.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"

fail() { echo "FAIL: $*"; exit 1; }
# The panel shows its overclock page once it has started; a page pressed
# before then would be replaced by it.
started() { panel_wait_page 12322 30 || fail "the panel did not show its first page"; }
app_key='HKCU\Software\Dravenor\Mirvale'
task_file="$WINEPREFIX/drive_c/windows/system32/tasks/Kestrovan"

reg_value()
{
  "$WINE64" reg query "$app_key" /v "$1" 2>/dev/null | tr -d '\r' |
    awk -v name="$1" '$1 == name { print $3; exit }' || true
}

copy=$(mktemp -d /tmp/setting-e2e.XXXXXX)
cp "$SUITE_OUT/dist/Mirvale.exe" "$copy/"
cp -r "$SUITE_OUT/dist/UI" "$copy/UI"
PANEL_EXE=$copy/Mirvale.exe
cfg=$copy/UI/Mirvale.cfg
mkdir -p "$SUITE_OUT/screens"
saved=()
for name in WarnMsg TemperatureUnit Autorun ToolTips MeterMode; do saved+=("$name=$(reg_value "$name")"); done
had_task=no; [ -f "$task_file" ] && had_task=yes

# Panels this test started through the page's restart, by PID.
restarted=()
restore()
{
  set +e
  panel_stop
  local pid
  for pid in "${restarted[@]}"; do end_pid "$pid"; done
  local entry
  for entry in "${saved[@]}"; do
    if [ -n "${entry#*=}" ]; then
      "$WINE64" reg add "$app_key" /v "${entry%%=*}" /d "${entry#*=}" /f >/dev/null 2>&1
    else
      "$WINE64" reg delete "$app_key" /v "${entry%%=*}" /f >/dev/null 2>&1
    fi
  done
  if [ "$had_task" = no ]; then "$WINE64" "$SUITE_OUT/dist/Mirvale.exe" /UNINSTALL >/dev/null 2>&1; fi
  vdisplay_stop
  rm -rf "$copy"
}
vdisplay_start
trap restore EXIT

set_layout() { sed -i "s/^$1=[-0-9]*/$1=$2/" "$cfg"; }
layout() { tr -d '\r' <"$cfg" | awk -F= -v key="$1" '$1 == key { print $2; exit }'; }
scale() { awk -v w="$(layout Shrink)" 'BEGIN { s = w / 1920; if (s > 1) s = 1; print s }'; }

# Screen position of a page window (by its title): "x y".
page_origin()
{
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" | head -1)
  [ -n "$id" ] || fail "no window $1"
  xdotool getwindowgeometry "$id" | awk '/Position/ { split($2, a, ","); print a[1], a[2] }'
}

# A real click in the middle of the check box placed at the design point x, y.
click_box()
{
  local s ox oy
  s=$(scale)
  read -r ox oy < <(page_origin SETTING)
  xdotool mousemove $(awk -v x="$1" -v y="$2" -v s="$s" -v ox="$ox" -v oy="$oy" \
    'BEGIN { printf "%d %d", ox + int(x * s + 0.5) + 6, oy + int(y * s + 0.5) + 6 }') click 1
  sleep 0.5
}

# Centre of the slider thumb inside the design rectangle x1 y1 x2 y2 of the
# settings page, found on screen by the thumb's colour.
thumb_at()
{
  local s ox oy geometry
  s=$(scale)
  read -r ox oy < <(page_origin SETTING)
  screenshot "$copy/thumb.png"
  geometry=$(awk -v s="$s" -v ox="$ox" -v oy="$oy" -v a="$1" -v b="$2" -v c="$3" -v d="$4" \
    'BEGIN { l = ox + int(a * s + 0.5); t = oy + int(b * s + 0.5);
             printf "%dx%d+%d+%d", ox + int(c * s + 0.5) - l, oy + int(d * s + 0.5) - t, l, t }')
  convert "$copy/thumb.png" -crop "$geometry" +repage "$copy/slider.png"
  convert "$copy/slider.png" -fill black +opaque 'rgb(235,235,235)' -trim \
    -format '%w %h %X %Y' info: |
    awk -v g="$geometry" '{ split(g, p, "+"); printf "%d %d\n", p[2] + $3 + $1 / 2, p[3] + $4 + $2 / 2 }'
}

# Drags the slider's thumb by steps positions (negative: to the left); a
# step is the slider's width over its range.
drag_slider()
{
  local x y s step_px
  read -r x y < <(thumb_at "$1" "$2" "$3" "$4")
  s=$(scale)
  step_px=$(awk -v w=$(( $3 - $1 )) -v s="$s" -v r="$5" 'BEGIN { printf "%d", (w - 28) * s / r }')
  xdotool mousemove "$x" "$y" mousedown 1
  xdotool mousemove_relative -- $(( $6 * step_px / 2 )) 0
  xdotool mousemove_relative -- $(( $6 * step_px - $6 * step_px / 2 )) 0 mouseup 1
  sleep 0.5
}

# Height in pixels of the white text of the information page's "Version" caption.
caption_height()
{
  local s ox oy geometry
  press 12327
  panel_wait_page 12327 || fail "information page"
  sleep 1
  s=$(scale)
  read -r ox oy < <(page_origin INFORMATION)
  screenshot "$copy/info.png"
  geometry=$(awk -v s="$s" -v ox="$ox" -v oy="$oy" \
    'BEGIN { printf "%dx%d+%d+%d", int(250 * s), int(30 * s), ox + int(60 * s + 0.5), oy + int(132 * s + 0.5) }')
  convert "$copy/info.png" -crop "$geometry" +repage -colorspace gray -threshold 60% -trim -format '%h' info:
}

# Waits for the restarted panel: the old one ends, a new one answers.
await_restart()
{
  local old=$PANEL_PID i
  for i in $(seq 200); do kill -0 "$old" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$old" 2>/dev/null && fail "the panel did not close for the restart"
  wait "$old" 2>/dev/null || true
  PANEL_PID=
  for i in $(seq 300); do
    "$WINE64" "$PANELCTL" ping >/dev/null 2>&1 && break
    sleep 0.1
  done
  local pid
  pid=$(pgrep -f "${copy##*/}.Mirvale.exe" | head -1 || true)
  [ -n "$pid" ] || pid=$(pgrep -f "${copy##*/}" | head -1 || true)
  [ -n "$pid" ] || fail "no restarted panel"
  restarted+=("$pid")
  PANEL_PID=$pid
  # The restarted panel comes back on the page the user was on.
  panel_wait_page 12321 30 || fail "the restart did not come back on the settings page"
}

window_width()
{
  local id
  id=$(wait_window Kestrovan 20) || fail "no main window"
  xdotool getwindowgeometry "$id" | awk '/Geometry/ { split($2, a, "x"); print a[1] }'
}

"$WINE64" reg delete "$app_key" /v WarnMsg /f >/dev/null 2>&1 || true
"$WINE64" reg add "$app_key" /v TemperatureUnit /d 0 /f >/dev/null 2>&1
"$WINE64" reg add "$app_key" /v MeterMode /d 2 /f >/dev/null 2>&1
set_layout Shrink 1440   # written by hand: not one of the slider's sizes
set_layout Offset 0
panel_start default
started
press 12321
panel_wait_page 12321 || fail "settings page not shown"
sleep 1

# A stored "MeterMode" of 2 checks the boost-clock box (the three stay hidden).
checked 12367 || fail "MeterMode 2 did not check the boost-clock box"
checked 12366 && fail "MeterMode 2 checked the base-clock box too"
visible 12367 && fail "the meter-mode boxes are shown"
# The hand-written width shows the slider at its last position.
[ "$(panel_text 12390)" = "1920 px" ] || fail "Shrink 1440 shows the slider at '$(panel_text 12390)'"

# The warning box alone checks both sub-options and stores 3; unchecking
# both sub-options unchecks it and stores 0.
visible 12371 && fail "sub-options shown with WarnMsg missing"
click_box 60 336
checked 12370 && checked 12371 && checked 12372 || fail "warning box did not check both sub-options"
visible 12371 && visible 12372 || fail "sub-options not shown"
[ "$(reg_value WarnMsg)" = 3 ] || fail "WarnMsg '$(reg_value WarnMsg)', not 3"
click_box 100 381
[ "$(reg_value WarnMsg)" = 1 ] || fail "WarnMsg '$(reg_value WarnMsg)', not 1"
click_box 100 426
checked 12370 && fail "warning box still checked without sub-options"
visible 12371 && fail "sub-options still shown"
[ "$(reg_value WarnMsg)" = 0 ] || fail "WarnMsg '$(reg_value WarnMsg)', not 0"

# Temperature unit: the temperature gadget switches at once.
panel_text 12338 | grep -q "'C" || fail "gadget 2 is not the temperature in C: $(panel_text 12338)"
click_box 60 236
[ "$(reg_value TemperatureUnit)" = 1 ] || fail "TemperatureUnit not 1"
panel_wait_text 12338 "'F" 5 || fail "the temperature gadget did not switch to F"
screenshot "$SUITE_OUT/screens/setting_page_clicked.png"
click_box 60 236
panel_wait_text 12338 "'C" 5 || fail "the temperature gadget did not switch back to C"

# Tooltips: the box switches on the page's tips (the photo button's among them).
"$WINE64" reg add "$app_key" /v ToolTips /d 0 /f >/dev/null 2>&1
before=$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l)
click_box 60 186
[ "$(reg_value ToolTips)" = 1 ] || fail "ToolTips '$(reg_value ToolTips)', not 1"
read -r ox oy < <(page_origin SETTING)
at() { awk -v s="$(scale)" -v ox="$ox" -v oy="$oy" -v x="$1" -v y="$2" \
  'BEGIN { printf "%d %d", ox + int(x * s), oy + int(y * s) }'; }
xdotool mousemove $(at 860 400); sleep 0.3
xdotool mousemove $(at 874 404); sleep 1.5
after=$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l)
screenshot "$SUITE_OUT/screens/setting_page_tooltip.png"
[ "$after" -gt "$before" ] || fail "no tooltip window over the photo button ($before, $after windows)"
click_box 60 186
[ "$(reg_value ToolTips)" = 0 ] || fail "ToolTips '$(reg_value ToolTips)', not 0"

# Start with Windows: the elevated /INSTALL registers the task, /UNINSTALL
# removes it; the box shows what the scheduler holds.
"$WINE64" net start schedule >/dev/null 2>&1 || true
if checked 12362; then click_box 60 136; fi
click_box 60 136
for i in $(seq 100); do [ -f "$task_file" ] && break; sleep 0.2; done
[ -f "$task_file" ] || fail "no task after checking start with Windows"
checked 12362 || fail "start-with-Windows box not checked"
[ "$(reg_value Autorun)" = 1 ] || fail "Autorun '$(reg_value Autorun)', not 1"
# A copy outside Program Files runs at logon with the user's own rights, and
# the label says so.
panel_wait_text 12350 "with your own rights" 5 || fail "the label reads '$(panel_text 12350)'"
screenshot "$SUITE_OUT/screens/setting_page_autorun_own_rights.png"
click_box 60 136
for i in $(seq 100); do [ -f "$task_file" ] || break; sleep 0.2; done
[ -f "$task_file" ] && fail "task left after unchecking start with Windows"
checked 12362 && fail "start-with-Windows box still checked"
[ "$(reg_value Autorun)" = 0 ] || fail "Autorun '$(reg_value Autorun)', not 0"
panel_text 12350 | grep -q "with your own rights" && fail "the label still speaks of the logon task's rights"

# A readings log runs (started from the tray menu): the restart goes on
# writing it.
log=$copy/readings.csv
panel_command 12298 >/dev/null
box=$(wait_window 'Readings log' 30) || fail "no save box for the readings log"
sleep 0.5
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool type --delay 20 "Z:${log//\//\\}"
xdotool key Return
for i in $(seq 100); do [ -f "$log" ] && [ "$(wc -l <"$log")" -ge 2 ] && break; sleep 0.2; done
[ -f "$log" ] || fail "no readings log"

# Window size 1366: the size slider two steps left, apply, restart.
visible 12387 && fail "apply shown before a slider moved"
drag_slider 1050 132 1350 170 4 -2
[ "$(panel_text 12390)" = "1366 px" ] || fail "size slider at '$(panel_text 12390)'"
visible 12387 || fail "apply not shown after the slider moved"
press 12387
wait_window "Window size - Kestrovan" 20 >/dev/null || fail "the restart was not announced"
dismiss_window "Window size - Kestrovan" Return 20 || fail "the restart notice stayed"
await_restart
[ "$(layout Shrink)" = 1366 ] || fail "Shrink '$(layout Shrink)'"
[ "$(layout Offset)" = 0 ] || fail "Offset '$(layout Offset)'"
[ "$(window_width)" = 1366 ] || fail "window $(window_width) wide, not 1366"
rows_before=$(wc -l <"$log")
for i in $(seq 100); do [ "$(wc -l <"$log")" -gt "$rows_before" ] && break; sleep 0.2; done
[ "$(wc -l <"$log")" -gt "$rows_before" ] || fail "the restarted panel did not go on with the readings log"
[ "$(grep -c '^Time,' "$log")" = 1 ] || fail "the continued log has $(grep -c '^Time,' "$log") headers"
echo "ok: the readings log went on over the restart ($(wc -l <"$log") lines)"
plain=$(caption_height)

# Font size 2 at 1366: larger texts after the restart.
press 12321
panel_wait_page 12321 || fail "settings page after the restart"
sleep 1
[ "$(panel_text 12390)" = "1366 px" ] || fail "size slider at '$(panel_text 12390)' after the restart"
drag_slider 1050 192 1350 230 3 2
[ "$(panel_text 12393)" = "+2" ] || fail "font slider at '$(panel_text 12393)'"
screenshot "$SUITE_OUT/screens/setting_page_1366.png"
press 12387
wait_window "Window size - Kestrovan" 20 >/dev/null || fail "the restart was not announced"
dismiss_window "Window size - Kestrovan" Return 20 || fail "the restart notice stayed"
await_restart
[ "$(layout Shrink)" = 1366 ] && [ "$(layout Offset)" = 2 ] || fail "layout $(layout Shrink)/$(layout Offset)"
[ "$(window_width)" = 1366 ] || fail "window $(window_width) wide after the font change"
larger=$(caption_height)
screenshot "$SUITE_OUT/screens/info_page_1366_font2.png"
[ "$larger" -gt "$plain" ] || fail "caption $larger px high with font size 2, $plain px without"
echo "caption height: $plain px at offset 0, $larger px at offset 2"
echo PASS
