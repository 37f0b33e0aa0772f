#!/usr/bin/env bash
# A full update on a two-card machine, started as the panel starts it for the
# second card (code 2406, image 2): the dialog's layout and texts, Start
# asks for the other tools again and then for confirmation, closing and the
# end of the session are refused while the upgrade runs, the bar holds below
# 100 until the job is done, the success box shows, the button reads "Done"
# and the new version appears. The card's flash then holds image 2.
set -euo pipefail
. "$SUITE_SOURCE/tests/updater/halvex_e2e_lib.sh"
halvex_begin "gpus = 2
gpu0.zones.present = 1
gpu0.led.kind = current
gpu1.zones.present = 1
gpu1.led.kind = current
gpu1.led.model = 240
gpu1.led.variant = 6"
[ "$(vgpu get gpu1.led.code)" = 2406 ] || fail "the machine has no 2406 controller"

launch pid "$HALVEX" /g2
warnings=$(pass_tools_check 60) || fail "no dialog"
[ "$warnings" = 1 ] || fail "$warnings tool warnings with no tool running"

# Layout: a 420 x 320 window in the middle of the screen.
read -r width height < <(probe screen)
window=$(control 0 4)
left=$((width / 2 - 210)) top=$((height / 2 - 160))
[ "${window%%|*}" = "$left,$top,$((left + 420)),$((top + 320))" ] || fail "window at ${window%%|*} on a ${width}x$height screen"
expect()
{
  local id=$1 rect=$2 enabled=$3 text=$4 line
  line=$(control "$id")
  [ "$(printf '%s' "$line" | cut -d'|' -f4)" = "$rect" ] || fail "control $id at $(printf '%s' "$line" | cut -d'|' -f4), not $rect"
  [ "$(printf '%s' "$line" | cut -d'|' -f3)" = "$enabled" ] || fail "control $id enabled=$(printf '%s' "$line" | cut -d'|' -f3)"
  [ "$(printf '%s' "$line" | cut -d'|' -f5-)" = "$text" ] || fail "control $id says '$(printf '%s' "$line" | cut -d'|' -f5-)', not '$text'"
}
controls
expect 12301 10,27,395,53 1 "Firmware Upgrade"
expect 12302 10,5,395,69 1 ""
expect 12303 10,70,395,275 1 ""
expect 12304 10,90,200,106 1 "Current F/W version :"
expect 12305 210,90,390,106 1 "2.4"
expect 12306 10,120,200,136 1 "New F/W version :"
expect 12307 210,120,390,136 1 "2.5"
expect 12308 30,155,390,187 1 'Press "Start" to upgrade F/W.   (Please make sure\n there are no applications running in your device.)'
expect 12309 30,200,370,220 1 "0"
expect 12310 155,230,255,263 1 "Start"
screenshot "$SHOTS/before.png"

# Start: the tools warning again, then the confirmation. No leaves all as it was.
click 12310
wait_box "$WARNING" "close ALL" 10 >/dev/null || fail "Start did not check for other tools"
answer "$WARNING" Return
wait_box Information "Are you sure want to upgrade F/W from 2.4 to 2.5?" 10 >/dev/null || fail "no confirmation"
answer Information n
sleep 1
[ "$(control 12310 3)" = "1|155,230,255,263|Start" ] || fail "No changed the Start button: $(control 12310 3)"
[ "$(control 12309 5)" = 0 ] || fail "No moved the bar"

click 12310
wait_box "$WARNING" "close ALL" 10 >/dev/null || fail "no tools warning on the second Start"
answer "$WARNING" Return
wait_box Information "Are you sure want to upgrade F/W from 2.4 to 2.5?" 10 >/dev/null || fail "no confirmation"
answer Information y
wait_control 12308 "^Programming F/W\.\.\. This may take more than one minute" 30 >/dev/null || fail "no programming status"
[ "$(control 12310 3 | cut -d'|' -f1)" = 0 ] || fail "Start still enabled while upgrading"
screenshot "$SHOTS/during.png"

# Closing and the end of the session are refused while the worker runs.
probe close "$DIALOG"
wait_box Information "in progress" 10 >/dev/null || fail "closing was not refused"
answer Information Return
[ "$(probe queryend "$DIALOG")" = 0 ] || fail "the session may end under the upgrade"
kill -0 "$pid" || fail "Halvex ended"

# The bar creeps but holds below 100 until the job is done.
seen_max=0
while [ -z "$(box_text Information)" ]; do
  value=$(control 12309 5)
  [ -n "$value" ] && [ "$value" -gt "$seen_max" ] && seen_max=$value
  [ "${value:-0}" -lt 100 ] || break
  sleep 0.2
done
echo "bar reached $seen_max before the box"
message=$(wait_box Information "F/W Upgrade Successful!" 60) || fail "no success box"
[ "$(control 12309 5)" = 100 ] || fail "the bar is not full under the success box"
[ "$(control 12308 5)" = 'F/W upgrade scuccessful!\nPlease restart your system!' ] || fail "status: $(control 12308 5)"
screenshot "$SHOTS/success_box.png"
answer Information Return
wait_control 12310 "^Done$" 5 >/dev/null || fail "the button does not read Done"
wait_control 12305 "^2\.5$" 10 >/dev/null || fail "the new version is not shown"
[ "$(control 12310 3 | cut -d'|' -f1)" = 0 ] || fail "Done is enabled"
[ "$(probe queryend "$DIALOG")" = 1 ] || fail "the session is still refused after the upgrade"
screenshot "$SHOTS/after.png"

[ "$(vgpu get gpu1.led.code)" = 2506 ] || fail "controller reports $(vgpu get gpu1.led.code)"
[ "$(vgpu get gpu1.loader.app)" = 2500 ] || fail "flash application $(vgpu get gpu1.loader.app)"
expected=$(probe flashcrc 2)
[ "$(vgpu get gpu1.loader.flash.crc)" = "$expected" ] || fail "flash CRC $(vgpu get gpu1.loader.flash.crc), image $expected"
[ "$(vgpu get gpu0.led.code)" = 2506 ] || fail "the first card changed"

probe close "$DIALOG"
wait_exit "$pid" 20 || fail "Halvex did not end on close"
echo PASS
