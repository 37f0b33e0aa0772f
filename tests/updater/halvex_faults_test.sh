#!/usr/bin/env bash
# Failures end in their status text and the failure box, never in success:
# a refused verify (the bar then holds at 99 and closing is allowed again),
# a lost checksum write with force (the loader still answers the checksum
# command's "accepted"), and a loader that never answers (the test twin
# with the short enter delays). A controller left in its loader takes a
# second run with /F2 and then reports the new version.
set -euo pipefail
. "$SUITE_SOURCE/tests/updater/halvex_e2e_lib.sh"
halvex_begin "gpus = 1
gpu0.zones.present = 1
gpu0.led.kind = current
gpu0.led.model = 240
gpu0.led.variant = 6"

# Presses Start and answers the tools warning and the confirmation with Yes.
start_upgrade()
{
  click 12310
  wait_box "$WARNING" "close ALL" 10 >/dev/null || fail "no tools warning on Start"
  answer "$WARNING" Return
  wait_box Information "Are you sure want to upgrade" 10 >/dev/null || fail "no confirmation"
  answer Information y
}

# failure_run STATUS_PATTERN SHOT EXE [ARGS]: a run that must end in failure.
failure_run()
{
  local pattern=$1 shot=$2 pid; shift 2
  launch pid "$@"
  pass_tools_check 60 >/dev/null || fail "no dialog"
  start_upgrade
  wait_box Information "F/W upgrade Failed! " 120 >/dev/null || fail "no failure box"
  status=$(control 12308 5)
  echo "status: $status"
  printf '%s' "$status" | grep -q -- "$pattern" || fail "status '$status', not '$pattern'"
  screenshot "$SHOTS/$shot.png"
  answer Information Return
  # The bar creeps on to 99 and holds there.
  local i
  for i in $(seq 40); do [ "$(control 12309 5)" = 99 ] && break; sleep 0.5; done
  sleep 1
  [ "$(control 12309 5)" = 99 ] || fail "the bar is at $(control 12309 5), not held at 99"
  [ "$(control 12310 5)" = Start ] || fail "the button reads $(control 12310 5)"
  [ "$(control 12310 3 | cut -d'|' -f1)" = 0 ] || fail "Start enabled again"
  visible Information && fail "a second box (success?) after the failure"
  probe close "$DIALOG"
  wait_exit "$pid" 20 || fail "closing after the failure did not end Halvex"
}

# 1. The loader refuses the verify.
vgpu set gpu0.loader.fault verify
failure_run '^Verifing Failed! \\n' verify_failed "$HALVEX"
[ "$(vgpu get gpu0.led.mode)" = loader ] || fail "the controller left its loader"

# 2. In the loader the controller is not identified: the failed run's record
#    brings the offer to finish it (declined here), and /F2 offers image 2.
vgpu set gpu0.loader.fault none
launch pid "$HALVEX" /F2
answer_offer n 60 || fail "no offer to finish the failed upgrade, or no dialog"
[ "$(control 12305 5)" = "No device is found" ] || fail "a controller in its loader was identified"
[ "$(control 12310 3 | cut -d'|' -f1)" = 1 ] || fail "/F2 did not enable Start"
start_upgrade
wait_box Information "F/W Upgrade Successful!" 120 >/dev/null || fail "the second run did not succeed"
answer Information Return
wait_control 12305 "^2\.5$" 15 >/dev/null || fail "the new version is not shown after the second run"
[ "$(vgpu get gpu0.led.code)" = 2506 ] || fail "controller reports $(vgpu get gpu0.led.code)"
probe close "$DIALOG"
wait_exit "$pid" 20 || fail "Halvex did not end"

# 3. The write of the checksum's CRC is lost (transfer 456 of the run), with
#    force: the run goes on but ends as a checksum failure.
vgpu set gpu0.led.model 240
launch pid "$HALVEX" /F
pass_tools_check 60 >/dev/null || fail "no dialog"
vgpu fault i2c nth 456 >/dev/null
start_upgrade
wait_box Information "F/W upgrade Failed! " 120 >/dev/null || fail "a lost checksum write passed"
[ "$(control 12308 5)" = 'Verifing checksum Failed! \nPlease power cycling your system then retry again!' ] ||
  fail "status: $(control 12308 5)"
answer Information Return
vgpu fault i2c off >/dev/null
probe close "$DIALOG"
wait_exit "$pid" 20 || fail "Halvex did not end"

# 4. A loader that never answers: the hundred attempts of the test twin.
vgpu set gpu0.led.model 240
vgpu set gpu0.loader.silent 1
failure_run '^F/W upgrade Failed! \\n' no_loader "$HBIN/halvex_short_enter.exe"
echo PASS
