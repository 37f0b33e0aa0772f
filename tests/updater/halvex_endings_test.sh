#!/usr/bin/env bash
# How a run of Halvex may end without harm:
#   1. a close that arrives while Start's tools warning or its question is
#      up (the installer's close tool posts exactly that) ends Halvex after
#      the box, and nothing reaches the controller, whatever the answer;
#   2. with a loader that never answers, the status names the attempt, and
#      Cancel, and later Close, stop the run at once with the controller
#      untouched;
#   3. a forced image of another family asks a second question, and No
#      writes nothing;
#   4. Halvex killed while it programs leaves the controller in its loader;
#      the next plain start offers to finish the upgrade with the same image,
#      and the controller then runs the new firmware.
set -euo pipefail
. "$SUITE_SOURCE/tests/updater/halvex_e2e_lib.sh"
halvex_begin "gpus = 1
gpu0.zones.present = 1
gpu0.led.kind = current
gpu0.led.model = 240
gpu0.led.variant = 6"

OTHER_FAMILY="Another controller family"
RECORD_KEY='HKCU\Software\Dravenor\Halvex'
record() { "$WINE64" reg query "$RECORD_KEY" /v Unfinished 2>/dev/null | tr -d '\r' | awk '$1 == "Unfinished" { print $3, $4, $5 }'; }
# Transfers that could change the controller since the mark: the enter or
# save sequence at 0xFB, and anything sent to the loader.
controller_writes() { vgpu log i2c | grep -E ' write reg=FB | addr=0xB2 ' || true; }
expect_untouched() {
  [ -z "$(controller_writes)" ] || fail "$1: the controller was written:
$(controller_writes)"
  [ "$(vgpu get gpu0.led.mode)" = normal ] || fail "$1: the controller is in its $(vgpu get gpu0.led.mode) mode"
}
dialog_up() { launch pid "$HALVEX" "$@"; pass_tools_check 60 >/dev/null || fail "no dialog"; }
start_pressed() { click 12310; wait_box "$WARNING" "close ALL" 10 >/dev/null || fail "no tools warning on Start"; }
confirmed() {
  answer "$WARNING" Return
  wait_box Information "Are you sure want to upgrade" 10 >/dev/null || fail "no confirmation"
  answer Information y
}
ended() { ! kill -0 "$pid" 2>/dev/null; }

# ---- 1. a close during Start's boxes ------------------------------------------------
dialog_up
vgpu mark >/dev/null
start_pressed
probe close "$DIALOG"        # while the tools warning is up
answer "$WARNING" Return
wait_exit "$pid" 20 || fail "a close during the tools warning did not end Halvex"
visible Information && fail "the question came after the close"
expect_untouched "close during the tools warning"
echo "ok: a close during the tools warning ends Halvex before anything is written"

dialog_up
vgpu mark >/dev/null
start_pressed
answer "$WARNING" Return
wait_box Information "Are you sure want to upgrade" 10 >/dev/null || fail "no confirmation"
probe close "$DIALOG"        # while the question is up, then Yes
answer Information y
wait_exit "$pid" 20 || fail "a close during the question did not end Halvex"
expect_untouched "close during the question, then Yes"
[ -z "$(record)" ] || fail "a run that never started left a record: $(record)"
echo "ok: a close during the question, then Yes: no flash without a window"

# ---- 2. a loader that never answers -----------------------------------------------
vgpu set gpu0.loader.silent 1 >/dev/null
dialog_up
vgpu mark >/dev/null
start_pressed
confirmed
wait_control 12308 '^Entering update mode, attempt [2-9] of 100\.' 30 >/dev/null ||
  fail "the status does not name the attempt: $(control 12308 5)"
[ "$(control 12312 3 | cut -d'|' -f1)" = 1 ] || fail "no Cancel while the loader is sought"
screenshot "$SHOTS/seeking_loader.png"
click 12312
wait_control 12308 '^F/W upgrade stopped\. Nothing was written' 5 >/dev/null ||
  fail "Cancel did not stop the run at once: $(control 12308 5)"
[ "$(control 12310 3 | cut -d'|' -f1)" = 1 ] || fail "Start is not offered again after Cancel"
visible Information && fail "a failure box after Cancel"
vgpu log i2c | grep -q ' addr=0xB2 .*data=02 81 FD 7E' || fail "the loader was not told to leave after Cancel"
echo "ok: Cancel stops the run while the loader is sought"

vgpu mark >/dev/null
start_pressed
confirmed
wait_control 12308 '^Entering update mode, attempt' 30 >/dev/null || fail "the second run did not start"
probe close "$DIALOG"
wait_exit "$pid" 5 || fail "Close while the loader is silent did not end Halvex at once"
[ "$(vgpu get gpu0.led.code)" = 2406 ] || fail "the controller reports $(vgpu get gpu0.led.code)"
[ "$(vgpu get gpu0.led.mode)" = normal ] || fail "the controller is in its $(vgpu get gpu0.led.mode) mode"
vgpu log i2c | grep -E ' addr=0xB2 .*data=' | grep -vq 'data=0[12] 81 F[DE] 7E' &&
  fail "more than the check and the leave reached the loader"
[ -z "$(record)" ] || fail "a stopped run left its record: $(record)"
echo "ok: Close while the loader is silent ends the attempt at once, the controller untouched"
vgpu set gpu0.loader.silent 0 >/dev/null

# ---- 3. a forced image of the other family ----------------------------------------------
vgpu set gpu0.led.model 340 >/dev/null
dialog_up /F1
vgpu mark >/dev/null
start_pressed
confirmed
wait_box "$OTHER_FAMILY" "family 3 .*family 1" 10 >/dev/null || fail "no second question before another family's image"
screenshot "$SHOTS/other_family.png"
answer "$OTHER_FAMILY" n
sleep 1
expect_untouched "other family, No"
[ "$(vgpu get gpu0.led.code)" = 3406 ] || fail "the controller reports $(vgpu get gpu0.led.code)"
probe close "$DIALOG"
wait_exit "$pid" 20 || fail "Halvex did not end"
echo "ok: a forced image of another family asks again, and No writes nothing"

# ---- 4. killed while programming, then started plainly ----------------------------------
vgpu set gpu0.led.model 240 >/dev/null
dialog_up
start_pressed
confirmed
wait_control 12308 '^Programming F/W' 60 >/dev/null || fail "no programming status"
case "$(record)" in 'G0 I2 C'*) ;; *) fail "no record of the upgrade under way: '$(record)'" ;; esac
kill -9 "$pid"
wait_exit "$pid" 10 || fail "Halvex survived the kill"
[ "$(vgpu get gpu0.led.mode)" = loader ] || fail "the killed run left the controller $(vgpu get gpu0.led.mode)"

launch pid "$HALVEX"
OFFER_SHOT=$SHOTS/offer_to_finish.png answer_offer y 60 || fail "no offer to finish the killed upgrade"
printf '%s' "$OFFER_TEXT" | grep -q "graphics card 1 did not finish" || fail "the offer reads: $OFFER_TEXT"
printf '%s' "$OFFER_TEXT" | grep -q "with F/W 2\.5 now" || fail "the offer names another image: $OFFER_TEXT"
wait_control 12310 "^Start$" 20 >/dev/null || fail "no dialog after the offer"
[ "$(control 12310 3 | cut -d'|' -f1)" = 1 ] || fail "Start is not enabled to finish the upgrade"
start_pressed
confirmed
wait_box Information "F/W Upgrade Successful!" 120 >/dev/null || fail "finishing the upgrade did not succeed"
answer Information Return
[ "$(vgpu get gpu0.led.code)" = 2506 ] || fail "the controller reports $(vgpu get gpu0.led.code) after the recovery"
[ -z "$(record)" ] || fail "the record stays after a good end: $(record)"
probe close "$DIALOG"
wait_exit "$pid" 20 || fail "Halvex did not end"
echo "ok: a killed upgrade is offered again and finished"
echo PASS
