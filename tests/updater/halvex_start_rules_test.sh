#!/usr/bin/env bash
# What the dialog offers for each controller and command line, on a machine
# of four cards: the versions shown and whether Start is enabled; a "/G"
# beyond the cards is refused with a message, and force cannot reach a card
# then.
set -euo pipefail
. "$SUITE_SOURCE/tests/updater/halvex_e2e_lib.sh"
halvex_begin "gpus = 4
gpu0.zones.present = 1
gpu0.led.kind = current
gpu0.led.model = 250
gpu0.led.variant = 6
gpu1.zones.present = 1
gpu1.led.kind = current
gpu1.led.model = 180
gpu1.led.variant = 0
gpu2.zones.present = 1
gpu2.led.kind = current
gpu2.led.model = 170
gpu2.led.variant = 1
gpu3.zones.present = 0
gpu3.led.kind = none"

# offers ARGS CURRENT NEW ENABLED [STATUS]: starts Halvex with ARGS and checks
# the dialog; STATUS, when given, begins the status line.
offers()
{
  local args=$1 current=$2 new=$3 enabled=$4 status=${5:-} pid shown
  # shellcheck disable=SC2086
  launch pid "$HALVEX" $args
  pass_tools_check 60 >/dev/null || fail "$args: no dialog"
  shown=$(controls | awk -F'|' '$1 == 12305 { c = $5 } $1 == 12307 { n = $5 } $1 == 12310 { e = $3 }
                                END { print c " / " n " / " e }')
  echo "$args: $shown"
  [ "$shown" = "$current / $new / $enabled" ] || fail "$args shows '$shown', not '$current / $new / $enabled'"
  if [ -n "$status" ]; then
    shown=$(control 12308 5)
    case "$shown" in "$status"*) ;; *) fail "$args: the status line reads '$shown', not '$status...'" ;; esac
  fi
  probe close "$DIALOG"
  wait_exit "$pid" 20 || fail "$args: Halvex did not end on close"
}

offers "" "2.5" "2.5" 0 "The F/W is up to date (version 2.5)"   # 2506: nothing newer
offers "/F" "2.5" "2.5" 1 "Press \"Start\""   # unless forced
offers "/g2" "1.8" "1.8" 0 "The F/W is up to date (version 1.8)"
offers "/G3" "1.7" "1.8" 1 "Press \"Start\""  # 1701 takes image 1
offers "/G4" "No device is found" "0.0" 0   # no controller
offers "/G4 /F1" "No device is found" "1.8" 1
offers "/G4 /F2" "No device is found" "2.5" 1
offers "/G1" "2.5" "2.5" 0                  # /G1 leaves the first card

# No card 5: the user is told, and even /F2 then offers nothing.
launch pid "$HALVEX" /G5 /F2
message=$(wait_box Information "Graphics card 5 is not found" 30) || fail "/G5 was not refused"
echo "$message"
screenshot "$SHOTS/no_such_card.png"
answer Information Return
pass_tools_check 60 >/dev/null || fail "/G5: no dialog"
shown=$(controls | awk -F'|' '$1 == 12305 { c = $5 } $1 == 12307 { n = $5 } $1 == 12310 { e = $3 }
                              END { print c " / " n " / " e }')
[ "$shown" = "No device is found / 0.0 / 0" ] || fail "/G5 /F2 shows '$shown'"
probe close "$DIALOG"
wait_exit "$pid" 20 || fail "Halvex did not end"
echo PASS
