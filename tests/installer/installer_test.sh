#!/usr/bin/env bash
# The release installer in a fresh Wine prefix of its own, as a user meets it:
#   silent install: every file, the Start-menu shortcuts, the uninstall entry,
#     "Start with Windows" on (the logon task); the panel starts from the
#     installed folder on the virtual card;
#   an install over an older install while the panel and its three companion
#     programs run: each is closed first (the panel as its Quit does), the
#     entry gets the new version, the settings stay;
#   silent uninstall while the scanner runs: the scanner is closed; the task,
#     the files, the shortcuts and the entry go, the settings stay.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"

fail() { echo "FAIL: $*"; exit 1; }

setup=$(ls "$SUITE_OUT"/release/Kestrovan-*-setup.exe 2>/dev/null | head -n 1)
[ -n "$setup" ] || fail "no installer in $SUITE_OUT/release (make dist)"
version=$(basename "$setup" | sed 's/^Kestrovan-\(.*\)-setup\.exe$/\1/')

work=$(mktemp -d /tmp/installer-test.XXXXXX)
export WINEPREFIX=$work/prefix
cleanup()
{
  set +e
  [ -n "${PANEL_PID:-}" ] && end_pid "$PANEL_PID"
  "$WINESERVER" -k 2>/dev/null
  "$WINESERVER" -w 2>/dev/null
  vdisplay_stop
  rm -rf "$work"
}
trap cleanup EXIT

# The display first: Wine's desktop takes its size from the first one it meets.
vdisplay_start
# A prefix made under a server that ends with it, then a persistent server
# (otherwise its Task Scheduler never starts).
mkdir -p "$WINEPREFIX"
"$WINE64" wineboot -i >/dev/null 2>&1 </dev/null || true
"$WINESERVER" -w 2>/dev/null || true
[ -d "$WINEPREFIX/drive_c/windows/system32" ] || fail "the fresh prefix was not created"
"$WINESERVER" -p 2>/dev/null || true
"$WINE64" wineboot >/dev/null 2>&1 </dev/null || true

c=$WINEPREFIX/drive_c
dir="$c/Program Files/Dravenor/Kestrovan"
menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kestrovan"
task_file=$c/windows/system32/tasks/Kestrovan
entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrovan'
settings='HKCU\Software\Dravenor\Mirvale'

# Data of one value (any type), or nothing when it is missing.
reg_value()
{
  "$WINE64" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name && $2 ~ /^REG_/ { sub(/^[ \t]*[^ \t]+[ \t]+REG_[A-Z_]+[ \t]*/, ""); print; exit }' ||
    true
}

# Runs the installer or the uninstaller; prints its exit code.
run_setup()
{
  local code=0
  # Wine stops its scheduler after a few idle seconds and restarts it on
  # demand more slowly than a client waits; on Windows it just runs.
  "$WINE64" net start schedule >/dev/null 2>&1 || true
  timeout 120 "$WINE64" "$@" >/dev/null 2>&1 </dev/null || code=$?
  echo "$code"
}

# Until COMMAND succeeds, at most SECS seconds.
wait_for()
{
  local seconds=$1 i; shift
  for i in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

shipped=$(cd "$SUITE_OUT/dist" && { ls Mirvale.exe zentrac.exe Halvex.exe Tessaro.exe 2>/dev/null; find UI -type f; } | LC_ALL=C sort)

echo "== silent install of $version into a fresh prefix"
code=$(run_setup "$setup" /S)
if [ "$code" != 0 ] && [ ! -e "$dir" ]; then
  # Under load a Wine process now and then fails to start; nothing was installed.
  echo "note: the installer ended with code $code having installed nothing; started again"
  code=$(run_setup "$setup" /S)
fi
[ "$code" = 0 ] || fail "installer exit code $code"
while IFS= read -r f; do
  cmp -s "$SUITE_OUT/dist/$f" "$dir/$f" || fail "installed $f differs or is missing"
done <<<"$shipped"
[ -f "$dir/Uninstall.exe" ] || fail "no Uninstall.exe"
for link in Kestrovan "Uninstall Kestrovan"; do
  [ -f "$menu/$link.lnk" ] || fail "no Start-menu shortcut $link"
done
for exe in zentrac Halvex Tessaro; do
  if [ -f "$SUITE_OUT/dist/$exe.exe" ]; then
    ls "$menu"/"$exe "*.lnk >/dev/null 2>&1 || fail "no Start-menu shortcut for $exe"
  fi
done
[ "$(reg_value "$entry" DisplayName)" = Kestrovan ] || fail "entry name"
[ "$(reg_value "$entry" DisplayVersion)" = "$version" ] || fail "entry version '$(reg_value "$entry" DisplayVersion)'"
[ "$(reg_value "$entry" Publisher)" = Dravenor ] || fail "entry publisher"
reg_value "$entry" DisplayIcon | grep -qi 'Kestrovan\\Mirvale.exe,0$' || fail "entry icon"
reg_value "$entry" UninstallString | grep -qi 'Kestrovan\\Uninstall.exe"$' || fail "entry uninstall command"
size=$(reg_value "$entry" EstimatedSize)
[ $((size)) -gt 100 ] || fail "entry size '$size'"
# "Start with Windows" is on by default: the panel registered its logon task.
[ -f "$task_file" ] || fail "no logon task"
[ "$(reg_value "$settings" Autorun)" = 1 ] || fail "Autorun is '$(reg_value "$settings" Autorun)'"

echo "== the panel from the installed folder on the virtual card"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
PANEL_EXE="$dir/Mirvale.exe"
panel_start default || fail "the installed panel did not start"
wait_window Kestrovan 30 >/dev/null || fail "no Kestrovan window"
calls=$(panel_ctl calls)
[ "${calls:-0}" -gt 0 ] || fail "the installed panel made no driver calls"
# The information page shows the version the installer and the program's
# version resource carry.
panel_text 12606 | grep -q "$version\$" || fail "information page version '$(panel_text 12606)', installer $version"
screenshot "$SUITE_OUT/screens/installed-panel.png"

# The installed companion programs as a user leaves them open: the scanner
# scanning, the updater in its tools check or dialog, the BIOS saver at its
# warning. Their PIDs go into COMPANIONS.
COMPANIONS=()
start_companions()
{
  local exe
  for exe in zentrac Halvex Tessaro; do
    [ -f "$dir/$exe.exe" ] || continue
    COMPANIONS+=("$(wine_start "$dir/$exe.exe")")
  done
  local title
  for title in 'Zentrac - Scanning...' Tessaro '(!!! WARRNING !!!|Firmware Upgrade)'; do
    wait_for 30 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '^$title\$' 2>/dev/null)\" ]" ||
      fail "no window '$title' of the companion programs"
  done
}
all_ended() { local pid; for pid in "$@"; do kill -0 "$pid" 2>/dev/null && return 1; done; return 0; }
running_programs() { "$WINE64" tasklist 2>/dev/null | tr -d '\r' | grep -ioE '^(Mirvale|zentrac|Halvex|Tessaro)\.exe' | sort -u | tr '\n' ' '; }

echo "== install over an older install while the panel and its companions run"
"$WINE64" reg add "$settings" /v Interval /d 3 /f >/dev/null 2>&1
"$WINE64" reg add "$entry" /v DisplayVersion /d 11.0 /f >/dev/null 2>&1
vgpu set scan.ms 600000 >/dev/null
start_companions
screenshot "$SUITE_OUT/screens/installer-before-upgrade.png"
code=$(run_setup "$setup" /S)
[ "$code" = 0 ] || fail "upgrade exit code $code (still running: $(running_programs))"
wait_for 10 bash -c "! kill -0 $PANEL_PID 2>/dev/null" || fail "the running panel was not closed"
wait_for 10 all_ended "${COMPANIONS[@]}" || fail "the upgrade left companion programs running: $(running_programs)"
PANEL_PID=
panel_stop
[ "$(reg_value "$entry" DisplayVersion)" = "$version" ] || fail "upgrade left version '$(reg_value "$entry" DisplayVersion)'"
[ "$(reg_value "$settings" Interval)" = 3 ] || fail "upgrade lost the settings"
cmp -s "$SUITE_OUT/dist/Mirvale.exe" "$dir/Mirvale.exe" || fail "upgrade did not replace Mirvale.exe"

echo "== silent uninstall while the scanner runs"
# Something of the user's in the program folder is not the uninstaller's.
echo mine >"$dir/UI/my-picture.png"
scanner=
if [ -f "$dir/zentrac.exe" ]; then
  # A machine of this test's own, now that the panel's is gone.
  export VGPU_STATE="Z:${work//\//\\}\\machine.state"
  vgpu scenario default >/dev/null
  vgpu set scan.ms 600000 >/dev/null
  scanner=$(wine_start "$dir/zentrac.exe")
  wait_for 30 bash -c '[ -n "$(xdotool search --onlyvisible --name "^Zentrac - Scanning...$" 2>/dev/null)" ]' ||
    fail "the installed scanner did not start"
fi
code=$(run_setup "$dir/Uninstall.exe" /S)
[ "$code" = 0 ] || fail "uninstaller exit code $code"
[ -z "$scanner" ] || wait_for 30 all_ended "$scanner" || fail "the uninstaller left the scanner running"
# The uninstaller runs on from a copy of itself in the temporary folder.
gone() { ! "$WINE64" reg query "$entry" >/dev/null 2>&1 && [ ! -f "$dir/Mirvale.exe" ] && [ ! -f "$dir/Uninstall.exe" ]; }
wait_for 60 gone || fail "the uninstaller left the entry or the programs"
[ ! -f "$task_file" ] || fail "the uninstaller left the logon task"
[ "$(reg_value "$settings" Autorun)" = 0 ] || fail "Autorun after uninstall is '$(reg_value "$settings" Autorun)'"
[ ! -d "$menu" ] || fail "the uninstaller left the Start-menu folder"
while IFS= read -r f; do
  [ ! -e "$dir/$f" ] || fail "the uninstaller left $f"
done <<<"$shipped"
[ -f "$dir/UI/my-picture.png" ] || fail "the uninstaller removed a file it did not install"
[ "$(reg_value "$settings" Interval)" = 3 ] || fail "the uninstaller removed the settings"

echo "== silent install again after the uninstall"
# "Start with Windows" was the user's choice before the uninstall: the
# installer offers it again (the uninstaller's Autorun=0 only records that
# the task went).
code=$(run_setup "$setup" /S)
[ "$code" = 0 ] || fail "second installer exit code $code"
[ -f "$task_file" ] || fail "the reinstall did not register the logon task"
[ "$(reg_value "$settings" Autorun)" = 1 ] || fail "Autorun after the reinstall is '$(reg_value "$settings" Autorun)'"
[ -z "$(reg_value "$settings" AutorunBeforeUninstall)" ] || fail "the reinstall left the uninstaller's note"
echo PASS
