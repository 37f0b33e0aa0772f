#!/usr/bin/env bash
# Tessaro on a two-card machine, started as the panel starts it for the
# second card: the waiting window counts and holds at 99 while the tool
# runs and shows 100 once it has finished; the results name the part number
# and the chip size, and the saved file is that card's ROM. Nothing is left
# in the temporary folder.
set -euo pipefail
. "$SUITE_SOURCE/tests/biossaver/tessaro_e2e_lib.sh"
tessaro_begin "gpus = 2
gpu0.bios.partnumber = 1660-S10B
gpu0.bios.size = 524288
gpu0.bios.eeprom = C2,2534
gpu1.bios.partnumber = 2080-N20A
gpu1.bios.size = 1048576
gpu1.bios.eeprom = EF,4014"
expected_rom 0 "$WORK/card0.rom"
expected_rom 1 "$WORK/card1.rom"
cmp -s "$WORK/card0.rom" "$WORK/card1.rom" && fail "the two cards have one ROM"

# The tool goes on until the test lets it finish: the counter must reach 99
# and hold there however long that takes. A watcher notes every state of the
# waiting window, so the short 100 % before it closes is seen on a busy
# machine too.
go=$WORK/go
NVFLASH_STANDIN_GO_FILE=$(winpath "$go") launch pid "$TESSARO" /G2
accept_warning
wait_texts Tessaro "Waiting\.\.\." 10 >/dev/null || fail "no waiting window"
WINE_START_LOG=$WORK/watch launch watcher "$TBIN/window_text.exe" --watch Tessaro
counter() { tr -d '\r' <"$WORK/watch" | sed -n 's/^Static|Waiting\.\.\.\([0-9]*\)%$/\1/p'; }
shot_taken=
held=0
deadline=$((SECONDS + 180))
while kill -0 "$watcher" 2>/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the waiting window never closed"
  value=$(counter | tail -n 1)
  if [ -n "$value" ]; then
    if [ -z "$shot_taken" ] && [ "$value" -ge 20 ]; then
      screenshot "$SHOTS/waiting.png"; shot_taken=1
    fi
    if [ ! -e "$go" ]; then
      [ "$value" -le 99 ] || fail "counter $value above 99 while the tool runs"
      if [ "$value" = 99 ]; then held=$((held + 1)); fi
      if [ "$held" -ge 10 ]; then touch "$go"; fi   # 99 held for seconds: let the tool end
    fi
  fi
  sleep 0.1
done
mapfile -t seen < <(counter | uniq)
echo "counter seen: ${seen[*]}"
[ "$held" -ge 10 ] || fail "the counter never held at 99"
[ "${seen[-1]}" = 100 ] || fail "the counter did not end at 100"

message=$(results_text)
screenshot "$SHOTS/results.png"
echo "$message"
echo "$message" | grep -q "^Static|BIOS No. : 2080-N20A $" || fail "no part-number line"
echo "$message" | grep -q "^EEPROM Size : 8Mb$" || fail "no size line for EF,4014"
press Tessaro Return                        # Yes
wait_texts "Save as" "^ComboBox|Documents$" 60 >/dev/null || fail "the save dialog does not start in the user's Documents"
screenshot "$SHOTS/save_dialog.png"
save_as "2080-N20A.rom" "$WORK/saved/card1.rom"
done_text=$(wait_texts Tessaro "Saved VGA BIOS to" 20) || fail "no confirmation"
echo "$done_text" | grep -qF "$(winpath "$WORK/saved/card1.rom")" || fail "confirmation names another file"
screenshot "$SHOTS/saved.png"
press Tessaro Return
wait_exit "$pid" 20 || fail "Tessaro did not end"

cmp "$WORK/saved/card1.rom" "$WORK/card1.rom" || fail "saved image differs from card 1's ROM"
check_no_leftovers
echo PASS
