#!/usr/bin/env bash
# The other-tools check with stand-ins named like the tools: the warning
# comes back after each answer while one runs; on the tenth time the panels
# and GPU-Z are ended (exit code 9) and the dialog goes on, PrecisionX and
# MSIAfterburner never are. Pressing Start checks again. (The exit code 9
# is checked by the process utilities' own test: Wine does not hand it on
# to the Unix process of a program ended from outside.)
set -euo pipefail
. "$SUITE_SOURCE/tests/updater/halvex_e2e_lib.sh"
halvex_begin "gpus = 1
gpu0.zones.present = 1
gpu0.led.kind = current
gpu0.led.model = 240"
STANDINS=$HBIN/standins

standin() { launch "$1" "$STANDINS/$2.exe"; }

# True once the stand-in has ended (within ten seconds).
ended() { wait_exit "$1" 10; }

# check_with NAME ENDED: one stand-in running while Halvex opens.
check_with()
{
  local name=$1 expect_end=$2 tool pid count
  standin tool "$name"
  sleep 1
  launch pid "$HALVEX"
  count=$(pass_tools_check 90) || fail "$name: no dialog"
  echo "$name: $count warnings"
  [ "$count" = 10 ] || fail "$name: $count warnings, not 10"
  if [ "$expect_end" = yes ]; then
    ended "$tool" || fail "$name was not ended"
  else
    kill -0 "$tool" 2>/dev/null || fail "$name was ended"
    end_pid "$tool"
  fi
  probe close "$DIALOG"
  wait_exit "$pid" 20 || fail "Halvex did not end"
}

check_with GPU-Z.2.59.0 yes
check_with Sollane yes
check_with MirvaleTray yes
check_with MSIAfterburner no
check_with PrecisionX_x64 no

# A tool started after the dialog opened is found when Start is pressed.
launch pid "$HALVEX"
[ "$(pass_tools_check 60)" = 1 ] || fail "warnings with no tool running"
standin tool GPU-Z.2.59.0
sleep 1
click 12310
count=0
while ! visible Information; do
  if visible "$WARNING"; then
    [ "$count" = 3 ] && screenshot "$SHOTS/tools_warning.png"
    answer "$WARNING" Return
    count=$((count + 1))
    for i in $(seq 50); do visible "$WARNING" || break; sleep 0.1; done
  fi
  sleep 0.1
  [ "$count" -le 10 ] || fail "more than ten warnings"
done
echo "Start: $count warnings"
[ "$count" = 10 ] || fail "$count warnings on Start, not 10"
ended "$tool" || fail "GPU-Z was not ended on Start"
wait_box Information "Are you sure want to upgrade F/W from 2.4 to 2.5?" 10 >/dev/null || fail "no confirmation"
answer Information n
probe close "$DIALOG"
wait_exit "$pid" 20 || fail "Halvex did not end"
echo PASS
