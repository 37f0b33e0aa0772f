#!/usr/bin/env bash
# The overclock page end to end: Mirvale.exe on the virtual card's scenarios,
# driven through its test channel. Sliders change nothing on the card until
# Save; Save sends the driver calls of each card generation in order (the
# card's call log against a golden list); Linked, "MAX", degree F, Reset, the
# debug-mode refusal, two GPUs, Restore All and the scan button; screenshots
# at both window sizes.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
shots=$SUITE_OUT/screens
work=$(mktemp -d /tmp/ocpage-e2e.XXXXXX)

cleanup() {
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /f >/dev/null 2>&1 || true
  vdisplay_stop
  rm -rf "$work"
}
trap cleanup EXIT
vdisplay_start

fail() { echo "FAIL: $*"; exit 1; }

# Control IDs: sliders 12395.., value texts 12401.., unit texts 12407.., in
# the order graphics, memory, voltage, frame rate, temperature, power.
S_GPU=12395 S_MEM=12396 S_VOLT=12397 S_FPS=12398 S_TEMP=12399 S_POWER=12400
V_GPU=12401 V_MEM=12402 V_VOLT=12403 V_FPS=12404 V_TEMP=12405 V_POWER=12406
U_VOLT=12409 U_TEMP=12411
SAVE=12416 RESET=12417 LINKED=12418 PRIORITIZE=12419 SCAN=12420

expect_text() {
  local got; got=$(panel_text "$1")
  [ "$got" = "$2" ] || fail "control $1 reads '$got', expected '$2' ($3)"
}
# The overclock calls of the card's log since the mark (the panel's fan and
# lighting timers write calls of their own meanwhile).
oc_calls() {
  vgpu log calls | grep -E ' (SetVoltageBoost|SetPowerPolicies|SetThermalPolicies|DRS_|SetVfPoints|SetPstates20|SetPerfClocks)' || true
}
# The two clock-offset workers (graphics points 0..126, memory 127..130) run
# side by side: each keeps its own order, the page's calls come first.
by_worker() {
  awk '!/SetVfPointsControl/ { print; next }
       { split($3, p, "="); if (p[2] + 0 <= 126) g[++ng] = $0; else m[++nm] = $0 }
       END { for (i = 1; i <= ng; i++) print g[i]; for (i = 1; i <= nm; i++) print m[i] }'
}
expect_calls() {   # expect_calls NAME FILE: the overclock calls since the mark equal FILE
  oc_calls | by_worker >"$work/$1.got"
  by_worker <"$2" >"$work/$1.want"
  diff -u "$work/$1.want" "$work/$1.got" >&2 || fail "$1: the driver calls differ from the golden list"
}
# Waits until the card's call log has N entries (the workers write last).
wait_calls() {
  local n=$1 i
  for i in $(seq 200); do
    [ "$(oc_calls | grep -c .)" -ge "$n" ] && return 0
    sleep 0.1
  done
  return 0
}
# Answers a debug-mode warning when one shows; prints its window id.
close_debug_box() {
  local id
  id=$(xdotool search --onlyvisible --name '^NVIDIA Control Panel - Debug Mode$' 2>/dev/null | head -n 1 || true)
  [ -n "$id" ] || return 1
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  xdotool key Return
  sleep 0.5
  echo "$id"
}
# Answers every debug-mode warning that shows up while busy.
dismiss_debug_boxes() {
  local shown=0 i
  for i in $(seq 100); do
    if xdotool search --onlyvisible --name '^NVIDIA Control Panel - Debug Mode$' >/dev/null 2>&1; then
      shown=$((shown + 1))
      [ $shown = 1 ] && screenshot "$shots/ocpage_debug_warning.png"
      close_debug_box >/dev/null || true
    elif [ "$(panel_busy)" = 0 ] && [ $shown -gt 0 ]; then
      break
    fi
    sleep 0.1
  done
  echo "$shown"
}
fresh_start() {   # fresh_start SCENARIO: no stored settings, panel on the overclock page
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /f >/dev/null 2>&1 || true
  [ -n "${TEMPERATURE_UNIT:-}" ] && "$WINE64" reg add "$APP_KEY" /v TemperatureUnit /t REG_SZ /d "$TEMPERATURE_UNIT" /f >/dev/null
  panel_start "$1"
  # On the debug card the start's refused apply may hold the start behind
  # its warning: answer it while waiting for the page.
  local i
  for i in $(seq 300); do
    [ "$(panel_page)" = 12322 ] && break
    close_debug_box >/dev/null || sleep 0.1
  done
  panel_wait_page 12322 5
  settle
  # The start applies the active profile: wait until the card's log is quiet.
  local before after=-1
  # (On the debug card the start's own apply is refused: its warning is answered.)
  for i in $(seq 30); do
    close_debug_box >/dev/null || true
    before=$after
    after=$(oc_calls | grep -c . || true)
    [ "$before" = "$after" ] && [ "$(panel_busy)" = 0 ] && break
    sleep 1
  done
}
# A menu command once the main window takes it.
command() {
  local i
  for i in $(seq 100); do
    panel_command "$1" && return 0
    sleep 0.1
  done
  fail "command $1 refused"
}
# The scanners this panel started: they inherit its machine (VGPU_STATE).
my_scanners() {
  local pid
  for pid in $(pgrep -f 'zentrac.exe' || true); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "VGPU_STATE=$VGPU_STATE" && echo "$pid"
  done
  return 0
}
golden() { printf '%s\n' "$@" >"$work/golden"; echo "$work/golden"; }

# ---- default: a VF-curve card ---------------------------------------------
section_default() {
  fresh_start default
  expect_text $V_GPU "+0" "graphics after the refresh"
  expect_text $V_FPS "MAX" "frame rate without a limit"
  expect_text $V_TEMP "83" "temperature target"
  expect_text $U_TEMP "'C" "temperature unit"
  expect_text $V_POWER "100" "power target"
  [ "$(slider get $S_GPU)" = "0 -1000 1000 1" ] || fail "graphics slider: $(slider get $S_GPU)"
  [ "$(slider get $S_MEM)" = "0 -1000 1500 1" ] || fail "memory slider: $(slider get $S_MEM)"
  screenshot "$shots/ocpage_default_1280.png"

  vgpu mark >/dev/null
  slider set $S_GPU 150; slider set $S_MEM 500; slider set $S_VOLT 20
  slider set $S_FPS 60; slider set $S_TEMP 85; slider set $S_POWER 110
  expect_text $V_GPU "+150" "graphics moved"
  expect_text $V_MEM "+500" "memory moved"
  expect_text $V_FPS "60" "frame rate moved"
  # Linked toggled without a slider move changes nothing yet.
  press $LINKED
  [ $(( $(panel_state $LINKED) & 4 )) = 4 ] || fail "Linked not checked"
  [ "$(slider get $S_TEMP | cut -d' ' -f4)" = 1 ] || fail "Linked alone disabled the temperature slider"
  press $LINKED
  sleep 0.5
  [ -z "$(oc_calls)" ] || fail "moving sliders reached the card: $(oc_calls)"

  press $SAVE
  {
    echo "gpu0 SetVoltageBoost percent=20"
    echo "gpu0 SetPowerPoliciesStatus policy=0 target_pcm=110000"
    echo "gpu0 SetThermalPoliciesStatus policy=1 target_q8=21760 priority=0"
    echo "gpu0 DRS_SaveSettings frame_rate_limit=60"
    for p in $(seq 126 -1 0); do echo "gpu0 SetVfPointsControl point=$p offset_khz=150000"; done
    for p in 130 129 128 127; do echo "gpu0 SetVfPointsControl point=$p offset_khz=500000"; done
  } >"$work/golden.default"
  wait_calls "$(wc -l <"$work/golden.default")"
  settle
  expect_calls default "$work/golden.default"
  expect_text $V_GPU "+150" "graphics after Save"
  expect_text $V_MEM "+500" "memory after Save"
  # The profile holds what the workers wrote.
  sleep 0.5
  "$WINE64" reg query "$APP_KEY" /s 2>/dev/null | tr -d '\r' >"$work/reg.txt"
  grep -Eq 'UserMode1CClkDelta2 +REG_SZ +150$' "$work/reg.txt" || fail "profile 1 lacks the graphics offset"
  grep -Eq 'UserMode1MClkDelta2 +REG_SZ +500$' "$work/reg.txt" || fail "profile 1 lacks the memory offset"
  # The user is told, once the workers' profile save is done.
  panel_wait_text 12523 '^Saved to profile 1$' 10 || fail "no save notice: '$(panel_text 12523)'"
  visible 12523 || fail "the save notice is not shown"

  # Linked: moving the power slider moves the disabled temperature slider.
  press $LINKED
  slider set $S_POWER 120
  [ "$(slider get $S_TEMP)" = "88 65 88 0" ] || fail "linked temperature slider: $(slider get $S_TEMP)"
  expect_text $V_TEMP "88" "linked temperature"
  press $PRIORITIZE
  vgpu mark >/dev/null
  press $SAVE
  wait_calls 3
  settle
  golden "gpu0 SetPowerPoliciesStatus policy=0 target_pcm=120000" \
         "gpu0 SetThermalPoliciesStatus policy=1 target_q8=22528 priority=0" \
         "gpu0 SetThermalPoliciesStatus policy=1 target_q8=22528 priority=1" >/dev/null
  expect_calls linked "$work/golden"
  grep -Eq 'Linked +REG_SZ +1$' <("$WINE64" reg query "$APP_KEY" /s 2>/dev/null | tr -d '\r') || fail "Linked not stored"
  screenshot "$shots/ocpage_linked_1280.png"

  # Reset: the card's defaults, Linked and Prioritize cleared, stored like Save.
  vgpu mark >/dev/null
  press $RESET
  wait_calls 135
  settle
  expect_text $V_GPU "+0" "graphics after Reset"
  expect_text $V_VOLT "0" "voltage after Reset"
  expect_text $V_FPS "MAX" "frame rate after Reset"
  expect_text $V_POWER "100" "power after Reset"
  expect_text $V_TEMP "83" "temperature after Reset"
  [ $(( $(panel_state $LINKED) & 4 )) = 0 ] || fail "Linked still checked after Reset"
  [ $(( $(panel_state $PRIORITIZE) & 4 )) = 0 ] || fail "Prioritize still checked after Reset"
  [ "$(vgpu get gpu0.vf.p126.offset_khz)" = 0 ] || fail "graphics offset not reset"
  [ "$(vgpu get gpu0.power.p0.target_pcm)" = 100000 ] || fail "power target not reset"
  [ "$(vgpu get gpu0.thermal.p0.priority)" = 0 ] || fail "priority not cleared"
  [ "$(vgpu get drs.frl.present)" = 0 ] || fail "frame-rate limit not removed"

  # The scan button starts the scanner once, with /G1.
  if [ -f "$SUITE_OUT/dist/zentrac.exe" ]; then
    press $SCAN
    sleep 4
    press $SCAN
    sleep 1
    local scanners count
    scanners=$(my_scanners)
    count=$(echo "$scanners" | grep -c . || true)
    [ "$count" = 1 ] || fail "$count scanner processes"
    tr '\0' ' ' <"/proc/$scanners/cmdline" | grep -q '/G1' || fail "scanner not started with /G1"
    end_pid "$scanners"
  fi
}

# ---- degree F ---------------------------------------------------------------
section_fahrenheit() {
  TEMPERATURE_UNIT=1 fresh_start default
  expect_text $V_TEMP "181" "83 C in degree F"
  expect_text $U_TEMP "'F" "degree F unit"
  slider set $S_TEMP 65
  expect_text $V_TEMP "149" "65 C in degree F"
}

# ---- pstates20: what a profile left survives a Save of the power target ------
section_pstates20() {
  fresh_start pstates20
  vgpu set gpu0.p20.ps0.clk0.delta_khz 100000 >/dev/null
  vgpu set gpu0.p20.ps0.clk1.delta_khz 200000 >/dev/null
  vgpu set gpu0.p20.ps0.volt.delta_uv 50000 >/dev/null
  press 12327; panel_wait_page 12327; press 12322; panel_wait_page 12322
  expect_text $V_GPU "+100" "P-states 2.0 graphics delta"
  expect_text $V_MEM "+200" "P-states 2.0 memory delta"
  expect_text $V_VOLT "50" "P-states 2.0 voltage delta"
  expect_text $U_VOLT "mV" "P-states 2.0 voltage unit"
  [ "$(slider get $S_GPU)" = "100 -200 1000 1" ] || fail "P-states 2.0 graphics slider: $(slider get $S_GPU)"
  vgpu mark >/dev/null
  slider set $S_POWER 115
  press $SAVE
  wait_calls 1
  settle
  expect_calls pstates20-power "$(golden "gpu0 SetPowerPoliciesStatus policy=0 target_pcm=115000")"
  [ "$(vgpu get gpu0.p20.ps0.clk0.delta_khz)" = 100000 ] || fail "graphics delta lost"
  [ "$(vgpu get gpu0.p20.ps0.clk1.delta_khz)" = 200000 ] || fail "memory delta lost"
  [ "$(vgpu get gpu0.p20.ps0.volt.delta_uv)" = 50000 ] || fail "voltage delta lost"
  # Every quantity moved: the P-states 2.0 calls in order.
  vgpu mark >/dev/null
  slider set $S_GPU 150; slider set $S_MEM 250; slider set $S_VOLT 25; slider set $S_FPS 60
  slider set $S_TEMP 80; slider set $S_POWER 100
  press $SAVE
  wait_calls 6
  settle
  expect_calls pstates20 "$(golden "gpu0 SetPstates20 pstate=0 voltage_domain=0 delta_uv=25000" \
    "gpu0 SetPowerPoliciesStatus policy=0 target_pcm=100000" \
    "gpu0 SetThermalPoliciesStatus policy=1 target_q8=20480 priority=0" \
    "gpu0 DRS_SaveSettings frame_rate_limit=60" \
    "gpu0 SetPstates20 pstate=0 domain=0 delta_khz=150000" \
    "gpu0 SetPstates20 pstate=0 domain=4 delta_khz=250000")"
  expect_text $V_GPU "+150" "P-states 2.0 graphics after Save"
}

# ---- legacy: absolute clocks, no offsets, no voltage or targets --------------
section_legacy() {
  fresh_start legacy
  expect_text $V_GPU "+0" "legacy graphics"
  [ "$(slider get $S_GPU)" = "0 -10 10 1" ] || fail "legacy graphics slider: $(slider get $S_GPU)"
  vgpu mark >/dev/null
  slider set $S_GPU 5; slider set $S_MEM -5; slider set $S_FPS 60
  press $SAVE
  wait_calls 1
  settle
  expect_calls legacy "$(golden "gpu0 DRS_SaveSettings frame_rate_limit=60")"
  expect_text $V_GPU "+0" "legacy graphics after Save shows the card"
}

# ---- debug: the refusal is told, the sliders show what the card holds -------
section_debug() {
  fresh_start debug
  vgpu mark >/dev/null
  # The voltage boost is refused on the main thread (one warning); clock
  # offsets would be refused by the workers behind the wait box.
  slider set $S_VOLT 10
  press $SAVE
  shown=$(dismiss_debug_boxes)
  [ "$shown" -ge 1 ] || fail "no debug-mode warning"
  settle
  expect_text $V_GPU "+0" "graphics after a refused Save"
  expect_text $V_VOLT "0" "voltage after a refused Save"
  [ -z "$(oc_calls)" ] || fail "the debug card changed: $(oc_calls)"
}

# ---- two GPUs keep their own values; Restore All ----------------------------
section_multi() {
  fresh_start multi
  vgpu mark >/dev/null
  slider set $S_GPU 100
  press $SAVE
  wait_calls 127
  settle
  command 12640            # the second GPU
  panel_wait_text $V_GPU '^\+0$'
  # The switch applies the second GPU's profile; its wait box holds the
  # sliders until the card has taken it.
  settle
  slider set $S_GPU 200
  vgpu mark >/dev/null
  press $SAVE
  wait_calls 127
  settle
  command 12639            # back to the first
  panel_wait_text $V_GPU '^\+100$'
  [ "$(vgpu get gpu1.vf.p126.offset_khz)" = 200000 ] || fail "second GPU lost its offset"
  screenshot "$shots/ocpage_multi_1280.png"
  # Restore All resets the selected GPU only.
  press 12317
  wait_window 'Restore All - Kestrovan' 10 >/dev/null || fail "no Restore All box"
  dismiss_window 'Restore All - Kestrovan' Return 15 || fail "the Restore All box stays"
  settle
  panel_wait_text $V_GPU '^\+0$'
  [ "$(vgpu get gpu0.vf.p126.offset_khz)" = 0 ] || fail "Restore All left the first GPU's offset"
  [ "$(vgpu get gpu1.vf.p126.offset_khz)" = 200000 ] || fail "Restore All changed the second GPU"
}

# ---- the full-size window (Shrink 1920) --------------------------------------
section_fullsize() {
  panel_stop
  big=$work/dist
  cp -r "$SUITE_OUT/dist" "$big"
  sed -i 's/^Shrink=.*/Shrink=1920\r/' "$big/UI/Mirvale.cfg"
  PANEL_EXE=$big/Mirvale.exe
  fresh_start default
  slider set $S_GPU 120; slider set $S_FPS 144
  sleep 0.5
  screenshot "$shots/ocpage_default_1920.png"
}

# OCPAGE_SECTIONS names some of them (e.g. "debug multi"); all by default.
for section in ${OCPAGE_SECTIONS:-default fahrenheit pstates20 legacy debug multi fullsize}; do
  echo "== $section"
  "section_$section"
done
echo PASS
