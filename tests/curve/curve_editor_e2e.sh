#!/usr/bin/env bash
# The curve editor end to end: opened by a real click from the overclock page
# on the virtual card; real drags (one point, Shift, Ctrl) and keys (arrows,
# Page Up) with xdotool; Apply sends only the changed points (the card's call
# log); "Flatten above" 1.0 V; the page shows "Curve" and the profile keeps
# it; Restore All returns every point to 0; a raised curve is held back after
# a kill. Screenshots at both window sizes.
set -euo pipefail
. "$SUITE_SOURCE/tests/guard/guard_lib.sh"

OC_PAGE=12322 APPLY_AGAIN=12414 S_GPU=12395 V_GPU=12401 CURVE=12528 RESTORE_ALL=12317 TRAY_OPEN=12301 SCAN=12420 SAVE=12416
POINTS=127

# The editor's layout in design pixels (the skin's [Curve] section), and its
# graph's margins (vf_curve_geometry.cpp), at the skin's scale s.
scaled() { awk -v v="$1" -v s="$SCALE" 'BEGIN { printf "%d", v * s + 0.5 }'; }
editor_layout() {
  VIEW_L=$(scaled 20) VIEW_T=$(scaled 60)
  local w=$(( $(scaled 1220) - VIEW_L )) h=$(( $(scaled 710) - VIEW_T ))
  PLOT_L=$(( VIEW_L + $(scaled 70) )) PLOT_R=$(( VIEW_L + w - $(scaled 24) ))
  PLOT_T=$(( VIEW_T + $(scaled 40) )) PLOT_B=$(( VIEW_T + h - $(scaled 50) ))
}
point_x() { echo $(( PLOT_L + (PLOT_R - PLOT_L) * $1 / (POINTS - 1) )); }
button_centre() { echo "$(( $(scaled $1) + $(scaled 113) )) $(( $(scaled 734) + $(scaled 22) ))"; }

offset() { vgpu get "gpu0.vf.p$1.offset_khz"; }
# Point k's offset (MHz) in profile 1's curve: two characters a point, a
# 12-bit number (offset + 2048) in the alphabet below, high six bits first.
profile_point() {
  stored UserMode1CClkCurve | awk -v k="$1" '{
    a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
    if (length($0) != 254) exit 1
    print (index(a, substr($0, 2 * k + 1, 1)) - 1) * 64 + index(a, substr($0, 2 * k + 2, 1)) - 1 - 2048 }'
}
frequency_mhz() { echo $(( $(vgpu get "gpu0.vf.p$1.khz") / 1000 + $(offset "$1") / 1000 )); }
vf_calls() { vgpu log calls | grep ' SetVfPointsControl ' || true; }
wait_vf_calls() {   # wait_vf_calls N: until N point writes are logged and no more follow
  local i n last=-1
  for i in $(seq 300); do
    n=$(vf_calls | grep -c . || true)
    [ "$n" -ge "$1" ] && [ "$n" = "$last" ] && [ "$(panel_busy)" = 0 ] && break
    last=$n
    sleep 0.2
  done
  settle
}

open_editor() {
  local rect x y
  visible $CURVE || fail "no curve button on a VF-curve card"
  rect=$(panel_rect $CURVE)
  read -r x y _ <<<"$rect"
  xdotool mousemove $((x + 20)) $((y + 10)) click 1
  EDITOR=$(wait_window 'Curve editor' 20) || fail "the curve editor did not open"
  xdotool windowactivate --sync "$EDITOR" >/dev/null 2>&1 || true
}
at() { xdotool mousemove --window "$EDITOR" "$1" "$2"; }
click_at() { at "$1" "$2"; xdotool click 1; }
click_button() { local xy; xy=$(button_centre "$1"); click_at ${xy% *} ${xy#* }; }
apply() { click_button 994; }
flatten() { click_button 20; }
# Selects point k: a click left of the graph picks the first, then Right k times.
select_point() {
  click_at $((PLOT_L - 3)) $(( (PLOT_T + PLOT_B) / 2 ))
  [ "$1" -gt 0 ] && xdotool key --delay 5 --repeat "$1" Right
  return 0
}
# drag K DY [MODIFIER]: the pointer grabs point k and moves DY pixels down.
drag() {
  local x y
  x=$(point_x "$1") y=$(( (PLOT_T + PLOT_B) / 2 ))
  at $x $y
  [ -n "${3:-}" ] && xdotool keydown "$3"
  xdotool mousedown 1
  local step
  for step in 1 2 3 4; do at $x $(( y + $2 * step / 4 )); sleep 0.05; done
  xdotool mouseup 1
  [ -n "${3:-}" ] && xdotool keyup "$3"
  return 0
}

# The scanners this test's panel started (they inherit its machine).
my_scanners() {
  local pid
  for pid in $(pgrep -f 'zentrac.exe' || true); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "VGPU_STATE=$VGPU_STATE" && echo "$pid"
  done
  return 0
}
end_scanners() { local pid; for pid in $(my_scanners); do end_pid "$pid"; done; }
trap 'end_scanners; guard_cleanup' EXIT

start_on_overclock_page() {   # [SCENARIO]: no stored settings, the panel on the overclock page
  "$WINE64" reg delete "$APP_KEY" /f >/dev/null 2>&1 || true
  panel_start "${1:-default}"
  settle
  press $OC_PAGE
  panel_wait_page $OC_PAGE 20
  settle
}

# ---- the small window (Shrink 1280) ----------------------------------------
SCALE=$(awk 'BEGIN { printf "%.6f", 1280 / 1920 }')
editor_layout
start_on_overclock_page
panel_text $V_GPU | grep -qx '+0' || fail "graphics reads '$(panel_text $V_GPU)' before any curve"
open_editor
screenshot "$shots/curve_editor_1280.png"

# Keys: point 95 (the first at 1.0 V or more) up by Page Up; only it is sent.
[ "$(vgpu get gpu0.vf.p95.uv)" -ge 1000000 ] && [ "$(vgpu get gpu0.vf.p94.uv)" -lt 1000000 ] ||
  fail "the default card's 1.0 V point is no longer point 95"
vgpu mark >/dev/null
select_point 95
xdotool key Prior
apply
wait_vf_calls 1
[ "$(vf_calls)" = "gpu0 SetVfPointsControl point=95 offset_khz=10000" ] || fail "Page Up sent: $(vf_calls)"
panel_wait_text $V_GPU '^Curve$' 20 || fail "the page reads '$(panel_text $V_GPU)' with a curve on the card"
[ "$(profile_point 95)" = 10 ] && [ "$(profile_point 94)" = 0 ] ||
  fail "the profile's curve is '$(stored UserMode1CClkCurve)'"
[ "$(stored CrashGuardArmed)" = 1 ] || fail "a raised point did not arm the crash guard"

# A real drag up of point 40, then Ctrl+drag of point 60 (it and every point right of it).
vgpu mark >/dev/null
drag 40 -12
apply
wait_vf_calls 1
[ "$(offset 40)" -gt 0 ] || { screenshot "$shots/curve_editor_failed_drag.png"; fail "the drag left point 40 at $(offset 40) kHz; written: $(vf_calls | tr "\n" ";")"; }
[ "$(offset 39)" = 0 ] || fail "the drag moved point 39 to $(offset 39) kHz"
for k in 60 80; do [ "$(offset $k)" = 0 ] || fail "the drag moved point $k"; done
vf_calls | grep -qv ' point=4[0-9] ' && fail "the drag of point 40 wrote far points: $(vf_calls)"
before95=$(offset 95)
vgpu mark >/dev/null
drag 60 -6 ctrl
apply
wait_vf_calls 66
raised=$(offset 60)
[ "$raised" -gt 0 ] || fail "Ctrl+drag left point 60 at $raised kHz"
[ "$(offset 59)" = 0 ] || fail "Ctrl+drag moved point 59"
[ "$(offset 126)" = "$raised" ] || fail "Ctrl+drag moved point 126 by $(offset 126), point 60 by $raised"
[ "$(offset 95)" = $(( before95 + raised )) ] || fail "Ctrl+drag moved point 95 by $(( $(offset 95) - before95 )), not $raised"
screenshot "$shots/curve_editor_dragged_1280.png"

# Shift+drag: every point by the same amount.
before0=$(offset 0) before100=$(offset 100)
drag 20 8 shift
apply
wait_vf_calls 127
lowered=$(( $(offset 0) - before0 ))
[ "$lowered" -lt 0 ] || fail "Shift+drag moved point 0 by $lowered kHz"
[ $(( $(offset 100) - before100 )) = "$lowered" ] || fail "Shift+drag moved point 100 by $(( $(offset 100) - before100 )), point 0 by $lowered"

# Flatten above 1.0 V: points 96..126 take point 95's frequency, each written once.
vgpu mark >/dev/null
select_point 95
flatten
apply
wait_vf_calls 31
flat=$(frequency_mhz 95)
for k in $(seq 96 126); do
  [ "$(frequency_mhz $k)" = "$flat" ] || fail "point $k runs at $(frequency_mhz $k) MHz after flatten, not $flat"
done
[ "$(vf_calls | grep -c .)" = 31 ] || fail "flatten wrote $(vf_calls | grep -c .) points, not 31"
[ "$(vf_calls | cut -d' ' -f3 | sort -u | wc -l)" = 31 ] || fail "flatten wrote a point twice"
vf_calls | grep -Eq ' point=([0-9]|[1-8][0-9]|9[0-5]) ' && fail "flatten wrote a point at or below 1.0 V"
screenshot "$shots/curve_editor_flattened_1280.png"

# Restore All: every point back to 0.
press $RESTORE_ALL
wait_window 'Restore All - Kestrovan' 10 >/dev/null || fail "no Restore All box"
dismiss_window 'Restore All - Kestrovan' Return 15 || fail "the Restore All box stays"
wait_key gpu0.vf.p126.offset_khz 0
settle
nonzero=$(vgpu dump | grep -E '^gpu0\.vf\.p([0-9]|[1-9][0-9]|1[01][0-9]|12[0-6])\.offset_khz=' | grep -cv '=0$' || true)
[ "$nonzero" = 0 ] || fail "Restore All left $nonzero points with an offset"
panel_text $V_GPU | grep -qx '+0' || fail "the page reads '$(panel_text $V_GPU)' after Restore All"

# A raised curve, then the panel killed: the next start holds it back.
focus_window 'Curve editor' || { panel_command $TRAY_OPEN >/dev/null; press $OC_PAGE; open_editor; }
select_point 100
xdotool key Up Up Up
apply
wait_key gpu0.vf.p100.offset_khz 3000
settle
[ "$(stored CrashGuardArmed)" = 1 ] || fail "the raised curve did not arm the guard"
kill -9 "$PANEL_PID"
wait_gone "$PANEL_PID"
restart_panel /A
panel_wait_idle 30
wait_key gpu0.vf.p100.offset_khz 0
[ "$(stored CrashGuardHeld)" = 1 ] || fail "the raised curve is not held back"
[ "$(profile_point 100)" = 3 ] || fail "the profile lost its curve: $(stored UserMode1CClkCurve)"
# "Apply again" puts the held curve back point by point.
panel_command $TRAY_OPEN >/dev/null
press $OC_PAGE
panel_wait_page $OC_PAGE 20
settle
visible $APPLY_AGAIN || fail "no Apply again for a held curve"
press $APPLY_AGAIN
wait_key gpu0.vf.p100.offset_khz 3000
settle
[ "$(offset 99)" = 0 ] && [ "$(offset 101)" = 0 ] || fail "Apply again: points 99 / 101 at $(offset 99) / $(offset 101) kHz"
[ "$(stored CrashGuardHeld)" = 0 ] || fail "still held after Apply again"
panel_text $V_GPU | grep -qx 'Curve' || fail "after Apply again the page reads '$(panel_text $V_GPU)'"
panel_stop

# ---- after a scan: the page shows the scanned curve, Save keeps it, and the
# scanner opens it in this panel's editor -----------------------------------
start_on_overclock_page
vgpu set scan.ms 3000 >/dev/null
press $SCAN
result=$(wait_window Zentrac 60) || fail "no scan result"
scanned126=$(offset 126)
[ "$scanned126" != "$(offset 0)" ] || fail "the scan left one offset for every point"
xdotool mousemove --window "$result" 95 22 click 1
EDITOR=$(wait_window 'Curve editor' 20) || fail "Open in curve editor opened nothing"
[ "$(pgrep -fc 'Mirvale.exe' || true)" -ge 1 ] || fail "no panel"
panel_wait_text $V_GPU '^Curve$' 20 || fail "after the scan the page reads '$(panel_text $V_GPU)'"
screenshot "$shots/curve_editor_scanned.png"
vgpu mark >/dev/null
press $SAVE
settle
[ -z "$(vf_calls | grep -E ' point=([0-9]|[1-9][0-9]|1[01][0-9]|12[0-6]) ')" ] || fail "Save rewrote the scanned curve: $(vf_calls)"
[ "$(profile_point 126)" = $((scanned126 / 1000)) ] && [ "$(profile_point 0)" = $(( $(offset 0) / 1000 )) ] ||
  fail "the profile does not keep the scanned curve: $(stored UserMode1CClkCurve)"
# OK ends the scanner, which brings the panel back: it still shows the curve.
eval "$(xdotool getwindowgeometry --shell "$result")"
timeout 5 xdotool windowactivate --sync "$result" >/dev/null 2>&1 || true   # from under the editor
xdotool mousemove --window "$result" $((WIDTH - 108)) 22 click 1
for i in $(seq 100); do [ -z "$(my_scanners)" ] && break; sleep 0.1; done
[ -z "$(my_scanners)" ] || fail "OK did not end the scanner"
settle
panel_text $V_GPU | grep -qx 'Curve' || fail "after the scanner ended the page reads '$(panel_text $V_GPU)'"

# Moving the graphics slider replaces the curve only with a yes.
graphics_calls() { vf_calls | grep -E ' point=([0-9]|[1-9][0-9]|1[01][0-9]|12[0-6]) ' || true; }
vgpu mark >/dev/null
slider set $S_GPU 50
press $SAVE
wait_window 'Replace the curve - Kestrovan' 20 >/dev/null || fail "no question before replacing the curve"
dismiss_window 'Replace the curve - Kestrovan' n 20 || fail "the question stays after No"
settle
[ -z "$(graphics_calls)" ] || fail "a no still wrote the curve: $(graphics_calls | head -n 3)"
panel_wait_text $V_GPU '^Curve$' 20 || fail "after a no the page reads '$(panel_text $V_GPU)'"
slider set $S_GPU 50
press $SAVE
wait_window 'Replace the curve - Kestrovan' 20 >/dev/null || fail "no question the second time"
dismiss_window 'Replace the curve - Kestrovan' y 20 || fail "the question stays after Yes"
wait_key gpu0.vf.p0.offset_khz 50000
wait_key gpu0.vf.p126.offset_khz 50000
settle
panel_wait_text $V_GPU '^\+50$' 20 || fail "after a yes the page reads '$(panel_text $V_GPU)'"
[ -z "$(stored UserMode1CClkCurve)" ] || fail "the profile kept the replaced curve: $(stored UserMode1CClkCurve)"
end_scanners
panel_stop

# ---- the full-size window (Shrink 1920) ------------------------------------
big=$GUARD_WORK/dist
cp -r "$SUITE_OUT/dist" "$big"
sed -i 's/^Shrink=.*/Shrink=1920\r/' "$big/UI/Mirvale.cfg"
PANEL_EXE=$big/Mirvale.exe
SCALE=1
editor_layout
start_on_overclock_page
open_editor
vgpu mark >/dev/null
drag 70 -10
apply
wait_vf_calls 1
[ "$(offset 70)" -gt 0 ] && [ "$(offset 69)" = 0 ] || fail "the drag at full size: point 70 $(offset 70), point 69 $(offset 69)"
select_point 70
screenshot "$shots/curve_editor_1920.png"

# "Try overclock settings before keeping them": a no takes the curve back.
"$WINE64" reg add "$APP_KEY" /v TryOverclock /t REG_SZ /d 1 /f >/dev/null
kept=$(offset 70)
vgpu mark >/dev/null
xdotool key Next
apply
wait_window 'Keep these settings\?' 20 >/dev/null || fail "no trial box after Apply"
[ "$(offset 70)" = $((kept - 10000)) ] || fail "Page Down left point 70 at $(offset 70) kHz, not $((kept - 10000))"
dismiss_window 'Keep these settings\?' Escape 20 || fail "the trial box stays"
wait_key gpu0.vf.p70.offset_khz "$kept"
settle
[ "$(vf_calls | tr '\n' ';')" = "gpu0 SetVfPointsControl point=70 offset_khz=$((kept - 10000));gpu0 SetVfPointsControl point=70 offset_khz=$kept;" ] ||
  fail "the trial and its way back wrote: $(vf_calls | tr '\n' ';')"
"$WINE64" reg add "$APP_KEY" /v TryOverclock /t REG_SZ /d 0 /f >/dev/null
panel_stop

# No curve editor on a card without a VF curve.
start_on_overclock_page pstates20
! visible $CURVE || fail "a curve button on a P-states 2.0 card"
echo PASS
