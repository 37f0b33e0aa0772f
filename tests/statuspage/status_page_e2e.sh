#!/usr/bin/env bash
# The status page end to end: Mirvale.exe on the virtual card with time
# running, read through its test channel and from the screen. The graphs
# move with the card's readings and follow a temperature set with vgpuctl;
# degree F; the fan graphs in the fan page's order (swapped and not); an
# unreadable voltage adds nothing and a power maximum of 1 plots no line;
# the pager of a one-fan card before and after a GPU change; screenshots
# after a minute of simulated load, one per pager position.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
shots=$SUITE_OUT/screens
SLIDER=$SUITE_OUT/tools/ocslider.exe
work=$(mktemp -d /tmp/status-e2e.XXXXXX)
APP_KEY='HKCU\Software\Dravenor\Mirvale'
mkdir -p "$shots"

cleanup() {
  panel_stop
  "$WINE64" reg delete "$APP_KEY" /f >/dev/null 2>&1 || true
  vdisplay_stop
  rm -rf "$work"
}
trap cleanup EXIT
vdisplay_start

fail() { echo "FAIL: $*"; exit 1; }
started() { panel_wait_page 12322 30 || fail "the panel did not show its first page"; }
show_status() { panel_press 12326; panel_wait_page 12326 || fail "status page not shown"; }
expect_text() { panel_wait_text "$1" "$2" "${3:-10}" || fail "control $1"; }
slider() { "$WINE64" "$SLIDER" "$@" 2>/dev/null | tr -d '\r'; }
visible() { [ $(( $(panel_state "$1") & 1 )) = 1 ]; }
# Graph IDs by display order; their value labels are 10 below.
GRAPH=(12594 12596 12595 12597 12600 12602 12601 12603 12598 12599)
LABEL=(12584 12586 12585 12587 12590 12592 12591 12593 12588 12589)
PAGER=12604

# Orders visible (graph and label both), e.g. "0 1 2 3".
visible_orders() {
  local i out=()
  for i in "${!GRAPH[@]}"; do
    if visible "${GRAPH[$i]}"; then
      visible "${LABEL[$i]}" || fail "graph of order $i shown without its label"
      out+=("$i")
    fi
  done
  echo "${out[*]}"
}
expect_orders() {
  local got; got=$(visible_orders)
  [ "$got" = "$1" ] || fail "$2: orders '$got' visible, expected '$1'"
}
pager_at() { slider set "$PAGER" "$1"; sleep 0.3; }
# A real click in the middle of a control.
click_control() {
  local l t r b
  read -r l t r b <<<"$(panel_rect "$1")"
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
  sleep 0.5
}
# The settings page's "Temperature unit 'F" box, clicked; then the status page again.
toggle_unit() { panel_press 12321; panel_wait_page 12321 || fail "settings page not shown"; click_control 12368; show_status; }

# The rows (y inside the graph) where the newest segment lies: trace pixels
# in the columns right-14 .. right-11 of graph ID, from a fresh screenshot.
trace_rows() {
  local id=$1 l t r b
  read -r l t r b <<<"$(panel_rect "$id")"
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "4x$((b - t))+$((r - 14))+$t" +repage "$work/strip.png"
  convert "$work/strip.png" txt:- | awk -F'[,:]' '/#00BFFF/ {print $2}' | sort -n | uniq
}
# Whether graph ID shows any trace pixel at all.
has_trace() {
  local id=$1 l t r b
  read -r l t r b <<<"$(panel_rect "$id")"
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$work/graph.png"
  [ "$(convert "$work/graph.png" txt:- | grep -c '#00BFFF')" -gt 0 ]   # -c reads all: no broken pipe
}
# The y the graph draws value v at, for range minimum lo and maximum hi.
plot_y() {
  local id=$1 v=$2 lo=$3 hi=$4 l t r b
  read -r l t r b <<<"$(panel_rect "$id")"
  local h=$((b - t)) size=$((hi - lo + 1))
  echo $(( h - h * (v - lo + 1) / size ))
}
# One-second refresh, so each step needs only a few ticks.
"$WINE64" reg add "$APP_KEY" /v Interval /d 1 /f >/dev/null 2>&1

# ---- The graphs follow the card; a temperature set with vgpuctl ------------
panel_start default
started
vgpu time run >/dev/null
show_status
expect_orders "0 1 2 3" "position 1"
expect_text "${LABEL[0]}" '^GPU Clock : [0-9]+ MHz      Base : [0-9]+ MHz   Boost : [0-9]+ MHz$'
expect_text "${LABEL[2]}" '^Memory Clock : [0-9]+ MHz      Base : [0-9]+ MHz   Boost : [0-9]+ MHz$'
expect_text "${LABEL[1]}" "^GPU Tempature : [0-9]+ 'C$"
expect_text "${LABEL[3]}" '^Fan Speed : [0-9]+ %( / [0-9]+ rpm)?$'
# Every graph of the first row draws a line once it has ticked, the memory
# clock's too: its range comes from the card's 10501 MHz.
sleep 3
for i in 0 1 2 3; do has_trace "${GRAPH[$i]}" || fail "graph of order $i draws no line"; done

# The card drifts from a set temperature while time runs (fans, load): the
# label must come near it and the newest segment must lie at the label's value.
tmax=$(vgpu get gpu0.temp.max)
follow_temperature() {
  local t=$1 i v y r rows
  vgpu set gpu0.temp "$t" >/dev/null
  vgpu set gpu0.ambient "$t" >/dev/null      # keeps the card near t
  for i in $(seq 40); do
    v=$(panel_text "${LABEL[1]}" | sed -n "s/^GPU Tempature : \([0-9]*\) 'C$/\1/p")
    if [ -n "$v" ] && [ $((v - t)) -le 8 ] && [ $((t - v)) -le 8 ]; then
      y=$(plot_y "${GRAPH[1]}" "$v" 1 "$tmax")
      rows=$(trace_rows "${GRAPH[1]}" | tr '\n' ' ')
      for r in $rows; do
        [ $((r - y)) -le 3 ] && [ $((y - r)) -le 3 ] && return 0
      done
    fi
    sleep 0.5
  done
  fail "temperature $t: the label reads '$(panel_text "${LABEL[1]}")', the newest segment lies at rows '$rows', not near $y"
}
follow_temperature 40
follow_temperature 90
screenshot "$shots/status_page_temperature.png"

# ---- A temperature that cannot be read shows "--", never 0 ----------------
vgpu fault status E3640A56 -5 >/dev/null
expect_text "${LABEL[1]}" "^GPU Tempature : -- 'C$" 5
screenshot "$shots/status_page_unread_temperature.png"
vgpu fault status E3640A56 off >/dev/null
expect_text "${LABEL[1]}" "^GPU Tempature : [0-9]+ 'C$" 5

# ---- Degree F: the settings page's unit box rewrites the label at once -----
vgpu time freeze >/dev/null
vgpu set gpu0.temp 37 >/dev/null
expect_text "${LABEL[1]}" "^GPU Tempature : 37 'C$"
toggle_unit
expect_text "${LABEL[1]}" "^GPU Tempature : 99 'F$" 5
vgpu set gpu0.temp 85 >/dev/null
expect_text "${LABEL[1]}" "^GPU Tempature : 185 'F$"
toggle_unit
expect_text "${LABEL[1]}" "^GPU Tempature : 85 'C$" 5

# ---- Hidden, the page reads only what its graphs plot; shown again, its -----
# labels carry the label-only readings at once (here a base clock 37 MHz up),
# though no plotted value changed (time frozen).
base_label() { panel_text "${LABEL[0]}" | sed -n 's/.*Base : \([0-9]*\) MHz.*/\1/p'; }
shown_base=$(base_label)
[ -n "$shown_base" ] || fail "no base clock in '$(panel_text "${LABEL[0]}")'"
press 12327; panel_wait_page 12327 || fail "information page not shown"
base_khz=$(vgpu get gpu0.clock.graphics.base_khz)
vgpu set gpu0.clock.graphics.base_khz $((base_khz + 37000)) >/dev/null
calls=$(panel_ctl calls)
for i in $(seq 50); do [ $(( $(panel_ctl calls) - calls )) -ge 20 ] && break; sleep 0.1; done   # a refresh or two while hidden
show_status
expect_text "${LABEL[0]}" "Base : $((shown_base + 37)) MHz" 3
panel_stop

# ---- Fan graphs in the fan page's order ------------------------------------
# The demo card (architecture 0x190, kind 1, two fans) swaps its fan columns:
# the first fan graph shows fan ID 2. Another architecture does not.
fan_labels() {
  vgpu time freeze >/dev/null
  vgpu set gpu0.fan1.manual 1 >/dev/null; vgpu set gpu0.fan1.manual_duty 35 >/dev/null
  vgpu set gpu0.fan2.manual 1 >/dev/null; vgpu set gpu0.fan2.manual_duty 75 >/dev/null
  # Fan 2 alone rewrites no label: a new temperature makes the next refresh do it.
  vgpu set gpu0.temp 55 >/dev/null
  show_status
  pager_at 4                                # orders 6, 7, 8: fan 2 in slot 2
  expect_text "${LABEL[3]}" "^Fan Speed : $1 %( / [0-9]+ rpm)?$"
  expect_text "${LABEL[8]}" "^Fan2 Speed : $2 %( / [0-9]+ rpm)?$"
  expect_orders "6 7 8" "two fans at position 4"
}
panel_start default
started
fan_labels 75 35
panel_stop
PANEL_KEYS="gpu0.arch=0x140" panel_start default
started
fan_labels 35 75
panel_stop

# ---- Voltage 0 adds nothing; a power maximum of 1 plots no line ------------
PANEL_KEYS="gpu0.voltage.uv=0 gpu0.voltage.domains=0 gpu0.power.p0.max_pcm=1000" panel_start default
started
vgpu time run >/dev/null
show_status
pager_at 2                                  # orders 2..5: voltage in slot 2, GPU usage in 3
expect_orders "2 3 4 5" "position 2"
expect_text "${LABEL[4]}" '^GPU Voltage : 0\.000 V$'
sleep 4
has_trace "${GRAPH[4]}" && fail "the voltage graph drew a line for 0 mV"
has_trace "${GRAPH[5]}" || fail "the GPU usage graph beside it draws no line"
pager_at 3                                  # orders 4..7: power in slot 2
expect_orders "4 5 6 7" "position 3"
expect_text "${LABEL[6]}" '^Power Usage : [0-9]+ %$'
sleep 3
has_trace "${GRAPH[6]}" && fail "the power graph without a range drew a line"
panel_busy >/dev/null || fail "the panel stopped answering"
screenshot "$shots/status_page_no_voltage.png"
panel_stop

# ---- One-fan cards: the pager before and after a GPU change ----------------
PANEL_KEYS="gpu0.fans.count=1 gpu1.fans.count=1" panel_start multi
started
show_status
[ "$(slider get $PAGER)" = "1 1 4 1" ] || fail "pager at start: '$(slider get $PAGER)', expected 1 of 1..4"
sleep 2                                     # a refresh has read the fan count
pager_at 4
expect_orders "6 7" "one fan at position 4 (before the GPU change)"
pager_at 3
expect_orders "4 5 6 7" "one fan at position 3"
panel_command 12640                         # the GPU menu: the second card
sleep 1
[ "$(slider get $PAGER)" = "1 1 3 1" ] || fail "pager after the GPU change: '$(slider get $PAGER)', expected 1 of 1..3"
expect_orders "0 1 2 3" "after the GPU change"
pager_at 3
expect_orders "4 5 6 7" "one fan at position 3 (after the GPU change)"
panel_stop

# ---- A minute of simulated load: screenshots at every pager position -------
panel_start default
started
vgpu set gpu0.load.target 95 >/dev/null
vgpu time run >/dev/null
show_status
sleep 60
for p in 1 2 3 4; do
  pager_at "$p"
  sleep 1.2
  screenshot "$shots/status_page_load_$p.png"
done
panel_stop
echo PASS
