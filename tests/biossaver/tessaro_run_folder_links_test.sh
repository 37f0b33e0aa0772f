#!/usr/bin/env bash
# What the user's other programs can reach while Tessaro's boxes wait, done
# at the Unix level (past Wine's sharing rules, as a program with the rights
# would): the image swapped for a forged one after the read is not what is
# saved; links planted in the run folder, the run folder itself swapped for
# a link, and the log folder swapped for a link delete and overwrite nothing
# outside.
#
# Wine cannot remove a Unix link from Windows code (it opens and deletes
# what the link names, where Windows opens and removes the link itself), so
# Tessaro leaves such links where they are here: what counts is that
# nothing they name was entered or removed.
set -euo pipefail
. "$SUITE_SOURCE/tests/biossaver/tessaro_e2e_lib.sh"
tessaro_begin "gpus = 1
gpu0.bios.partnumber = 1660-S10B
gpu0.bios.size = 262144
gpu0.bios.eeprom = EF,4014"
expected_rom 0 "$WORK/card0.rom"

# Outside the run folder: what must survive.
mkdir -p "$WORK/outside/folder"
echo "keep me" >"$WORK/outside/folder/precious.txt"
echo "keep me too" >"$WORK/outside/file.txt"
head -c 262144 /dev/urandom >"$WORK/forged.rom"
printf 'BIOS-P/N@FORGED\0' | dd of="$WORK/forged.rom" bs=1 seek=64 conv=notrunc status=none
snapshot() { (cd "$WORK/outside" && find . -type f -exec sha1sum {} + | sort); }
before=$(snapshot)

run_folder() { temp_leftovers | grep '~tsr' | head -n 1; }

# 1. Links and a forged image in the folder while the "Save?" box waits.
launch pid "$TESSARO"
accept_warning
results_text >/dev/null
folder=$(run_folder)
[ -n "$folder" ] || fail "no run folder while the box waits"
cp "$WORK/forged.rom" "$folder/~m0r.rom"
ln -s "$WORK/outside/folder" "$folder/linked-folder"
ln -s "$WORK/outside/file.txt" "$folder/linked-file"
cp "$WORK/outside/file.txt" "$folder/version.dll"
press Tessaro Return                        # Yes
save_as "1660-S10B.rom" "$WORK/saved/card0.rom"
wait_texts Tessaro "Saved VGA BIOS to" 20 >/dev/null || fail "no confirmation"
press Tessaro Return
wait_exit "$pid" 20 || fail "Tessaro did not end"
cmp "$WORK/saved/card0.rom" "$WORK/card0.rom" || fail "the saved image is not the one read from the card"
[ "$(snapshot)" = "$before" ] || fail "files outside the run folder changed: $(snapshot)"
left=$(ls -A "$folder" 2>/dev/null | grep -vx 'linked-file\|linked-folder' || true)
[ -z "$left" ] || fail "left in the run folder besides the links: $left"
rm -rf "$folder"
echo "forged image and planted links: the card's image saved, nothing outside touched"

# 2. The run folder itself swapped for a link, and the log folder for a
#    link to a folder whose log is full (the next line would rotate it).
logs=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local/Dravenor/Kestrovan)
mkdir -p "$WORK/outside/logs"
head -c $((256 * 1024)) /dev/zero | tr '\0' 'x' >"$WORK/outside/logs/Tessaro.log"
echo "an older log" >"$WORK/outside/logs/Tessaro.1.log"
mv "$logs" "$logs.real"
ln -s "$WORK/outside/logs" "$logs"
before=$(snapshot)
launch pid "$TESSARO"
accept_warning
results_text >/dev/null
folder=$(run_folder)
[ -n "$folder" ] || fail "no run folder while the box waits"
mv "$folder" "$WORK/moved-run-folder"
ln -s "$WORK/outside/folder" "$folder"
press Tessaro n                             # No
wait_exit "$pid" 20 || fail "Tessaro did not end"
[ "$(snapshot)" = "$before" ] || fail "files outside changed through a link: $(snapshot)"
rm -f "$folder"
rm "$logs"
mv "$logs.real" "$logs"
rm -rf "$WORK/moved-run-folder"
echo "run folder and log folder swapped for links: nothing outside touched"
check_no_leftovers
echo PASS
