#!/usr/bin/env bash
# GPUs coming and going while the panel runs: the selected second card of
# three leaving and coming back, and a second card appearing beside the
# first. The panel goes on without a window of its own, its stored settings
# stay as they were, and its readings follow the card again once it is back.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
. "$SUITE_SOURCE/tests/faults/faults_lib.sh"
shots=$SUITE_OUT/screens
work=$(mktemp -d /tmp/faults-gpus.XXXXXX)
cleanup() { panel_stop; vdisplay_stop; rm -rf "$work"; }
trap cleanup EXIT
vdisplay_start

OC_PAGE=12322 SETTING_PAGE=12321 LED_PAGE=12325
show_page() { press "$1"; panel_wait_page "$1"; }

# ---- a second GPU going and coming back -------------------------------------
panel_start multi
panel_wait_page $OC_PAGE 20
settle
vgpu set gpu1.temp 39 >/dev/null
panel_command 12640   # the GPU menu's second card
wait_until 10 gadget_reads 39 || fail "the second card is not selected: '$(panel_text $TEMP_GADGET)'"
settle
windows_baseline
stored_all >"$work/before"
vgpu set gpus 1 >/dev/null
# The user goes on while the card is away: pages refresh, timers run.
for page in $SETTING_PAGE 12324 $LED_PAGE 12326 12327 $OC_PAGE; do show_page $page; done
sleep 6   # one fan-curve period and two readings periods without the card
panel_alive "with the second GPU gone"
expect_no_new_window "second GPU gone"
stored_all >"$work/during"
diff -u "$work/before" "$work/during" >&2 || fail "settings changed while the second GPU was away"
screenshot "$shots/faults_gpu_gone.png"
vgpu set gpus 3 >/dev/null
vgpu set gpu1.temp 52 >/dev/null
wait_until 10 gadget_reads 52 || fail "the readings did not follow the second card back: '$(panel_text $TEMP_GADGET)'"
panel_command 12639   # back to the first card
vgpu set gpu0.temp 47 >/dev/null
wait_until 10 gadget_reads 47 || fail "the first card: '$(panel_text $TEMP_GADGET)'"
panel_alive "after the second GPU came back"
expect_no_new_window "second GPU back"
panel_stop

# ---- a second GPU appearing -----------------------------------------------------
panel_start default
panel_wait_page $OC_PAGE 20
settle
windows_baseline
stored_all >"$work/before"
vgpu set gpus 2 >/dev/null
vgpu set gpu1.copy_from 0 >/dev/null
vgpu set gpu0.temp 44 >/dev/null
wait_until 10 gadget_reads 44 || fail "the first card's readings with a new GPU beside it: '$(panel_text $TEMP_GADGET)'"
show_page 12327
show_page $OC_PAGE
panel_alive "with a new GPU"
expect_no_new_window "new GPU"
stored_all >"$work/after"
diff -u "$work/before" "$work/after" >&2 || fail "a new GPU changed stored settings"
echo PASS
