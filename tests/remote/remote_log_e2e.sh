#!/usr/bin/env bash
# The readings log and the profile hot keys end to end on the virtual card:
# the log from the tray menu's item (a file chosen in the save box, a header
# and rows every tick, stopped by the same item, the status page's button
# following it); the hot-key option clicked on the settings page, then
# Ctrl+Alt+1 from the keyboard applies profile 1.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
. "$SUITE_SOURCE/tests/remote/remote_lib.sh"

# The panel starts on profile 2, with its offsets.
machine default
store_profiles
reg_set "$(gpu_key)" UserModeActive 2
panel_start default
panel_wait_page 12322 30 || fail "the panel did not show its first page"
panel_wait_idle 30 || fail "the panel stayed busy"
for i in $(seq 100); do [ "$(graphics_offset)" = 120000 ] && break; sleep 0.1; done
[ "$(graphics_offset)" = 120000 ] || fail "profile 2 was not applied at start"

# ---- the readings log from the tray menu -------------------------------------
log_win="Z:${WORK//\//\\}\\readings.csv"
panel_command $TRAY_READINGS_LOG >/dev/null
box=$(wait_window 'Readings log' 30) || fail "no save box for the readings log"
if [ -n "${LOG_WINDOW_TEXT:-}" ]; then
  # The user's Documents: the program's folder is not the user's to write.
  WINDOW_TEXT=$LOG_WINDOW_TEXT
  wait_texts 'Readings log' '^ComboBox|Documents$' 30 >/dev/null || fail "the save box does not open in Documents"
fi
sleep 0.5
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool type --delay 20 "$log_win"
xdotool key Return
for i in $(seq 100); do
  [ -f "$WORK/readings.csv" ] && [ "$(wc -l <"$WORK/readings.csv")" -ge 4 ] && break
  sleep 0.2
done
[ -f "$WORK/readings.csv" ] || fail "no log file"
head -n 1 "$WORK/readings.csv" | grep -q '^Time,GPU,GPU CLK (MHz),' || fail "log header: $(head -n 1 "$WORK/readings.csv")"
rows=$(($(wc -l <"$WORK/readings.csv") - 1))
[ "$rows" -ge 3 ] || fail "the log has $rows rows"
# The demo card's two fans have columns, the third none; board power and the
# frame rates come only from the frame-rate monitor, which is off: empty.
head -n 1 "$WORK/readings.csv" | grep -q ',FAN2 RPM (RPM),TGPWatts (Watt),' || fail "log header: $(head -n 1 "$WORK/readings.csv")"
sed -n 2p "$WORK/readings.csv" | grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2},1(,-?[0-9]+){15},,,$' ||
  fail "log row: $(sed -n 2p "$WORK/readings.csv")"
press 12326 >/dev/null
panel_wait_page 12326 || fail "status page not shown"
panel_wait_text 12637 'STOP LOG' 10 || fail "the status page's button does not show the running log"
screenshot "$shots/remote_status_log_running.png"
panel_command $TRAY_READINGS_LOG >/dev/null
panel_wait_text 12637 'LOG READINGS' 10 || fail "the status page's button still shows a log"
stopped=$(wc -l <"$WORK/readings.csv")
sleep 2.5
[ "$(wc -l <"$WORK/readings.csv")" = "$stopped" ] || fail "the log grew after it was stopped"
echo "readings log: $rows rows, stopped"

# ---- the profile hot keys ----------------------------------------------------
press 12321 >/dev/null
panel_wait_page 12321 || fail "settings page not shown"
read -r l t r b <<<"$(panel_rect 12800)"
[ -n "$b" ] || fail "no hot-key check box"
xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
for i in $(seq 50); do [ "$(reg_get "$APP_KEY" ProfileHotkeys)" = 1 ] && break; sleep 0.1; done
[ "$(reg_get "$APP_KEY" ProfileHotkeys)" = 1 ] || fail "the hot-key option was not stored"
screenshot "$shots/remote_settings_hotkeys.png"
# Ctrl+Alt+1 from the keyboard: profile 1, without offsets.
xdotool key ctrl+alt+1
for i in $(seq 100); do [ "$(graphics_offset)" = 0 ] && break; sleep 0.1; done
[ "$(graphics_offset)" = 0 ] || fail "Ctrl+Alt+1 did not apply profile 1"
[ "$(reg_get "$(gpu_key)" UserModeActive)" = 1 ] || fail "Ctrl+Alt+1 did not make profile 1 active"
echo "hot keys: Ctrl+Alt+1 applied profile 1"
echo "PASS"
