#!/usr/bin/env bash
# Mirvale.exe /INSTALL and /UNINSTALL on the real keys and task of the build's
# prefix: the old Run value goes, "Autorun" follows, the logon task
# "Kestrovan" is registered with its settings and removed again, and the
# program exits without a window. What it changed is put back at the end.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"

exe="$SUITE_OUT/dist/Mirvale.exe"
app_key='HKCU\Software\Dravenor\Mirvale'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
task_file="$WINEPREFIX/drive_c/windows/system32/tasks/Kestrovan"

fail() { echo "FAIL: $*"; exit 1; }

# Data of one REG_SZ value, or nothing when it is missing.
reg_value()
{
  "$WINE64" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name && $2 == "REG_SZ" { sub(/^[^R]*REG_SZ[ \t]*/, ""); print; exit }' ||
    true
}

# Runs Mirvale.exe with one option and checks it ends by itself, with no
# window; prints its exit code.
run_mirvale()
{
  local code=0
  # Wine stops its scheduler service after a few idle seconds and restarts
  # it on demand more slowly than a client waits; on Windows it just runs.
  "$WINE64" net start schedule >/dev/null 2>&1 || true
  timeout 30 "$WINE64" "$exe" "$1" >/dev/null 2>&1 </dev/null || code=$?
  [ "$code" != 124 ] || fail "Mirvale.exe $1 did not exit"
  if xdotool search --onlyvisible --name 'Kestrovan' >/dev/null 2>&1; then
    fail "Mirvale.exe $1 showed a window"
  fi
  echo "$code"
}

saved_autorun=$(reg_value "$app_key" Autorun)
saved_run=$(reg_value "$run_key" Mirvale)
had_task=no; [ -f "$task_file" ] && had_task=yes
had_company=no; "$WINE64" reg query 'HKCU\Software\Dravenor' >/dev/null 2>&1 && had_company=yes
restore()
{
  set +e   # best effort; a failed step here must not decide the result
  if [ "$had_task" = yes ]; then
    "$WINE64" "$exe" /INSTALL >/dev/null 2>&1 || true
  fi
  if [ -n "$saved_autorun" ]; then
    "$WINE64" reg add "$app_key" /v Autorun /d "$saved_autorun" /f >/dev/null 2>&1 || true
  else
    "$WINE64" reg delete "$app_key" /v Autorun /f >/dev/null 2>&1 || true
  fi
  if [ -n "$saved_run" ]; then
    "$WINE64" reg add "$run_key" /v Mirvale /d "$saved_run" /f >/dev/null 2>&1 || true
  else
    "$WINE64" reg delete "$run_key" /v Mirvale /f >/dev/null 2>&1 || true
  fi
  if [ "$had_company" = no ]; then
    "$WINE64" reg delete 'HKCU\Software\Dravenor' /f >/dev/null 2>&1 || true
  fi
  vdisplay_stop
}
vdisplay_start
trap restore EXIT

# The first removal may still find the scheduler starting; a later one answers.
for i in 1 2 3; do
  [ "$(run_mirvale /UNINSTALL)" = 0 ] && break
done

"$WINE64" reg add "$run_key" /v Mirvale /d 'C:\old\Mirvale.exe /A' /f >/dev/null 2>&1
[ -n "$(reg_value "$run_key" Mirvale)" ] || fail "could not plant the old Run value"

code=$(run_mirvale /install)   # case does not matter
[ "$code" = 0 ] || fail "/INSTALL exit code $code"
[ -z "$(reg_value "$run_key" Mirvale)" ] || fail "/INSTALL left the old Run value"
[ "$(reg_value "$app_key" Autorun)" = 1 ] || fail "/INSTALL: Autorun is '$(reg_value "$app_key" Autorun)'"
[ -f "$task_file" ] || fail "/INSTALL registered no task"
for setting in '<DisallowStartIfOnBatteries>false' '<StopIfGoingOnBatteries>false' \
               '<StartWhenAvailable>true' '<ExecutionTimeLimit>PT0S'; do
  grep -q "$setting" "$task_file" || fail "task lacks $setting"
done
# Where the system keeps actions, the task runs this executable with /A.
if grep -q '<Exec>' "$task_file"; then
  grep -q '<Arguments>/A</Arguments>' "$task_file" || fail "task arguments"
  grep -qi 'Mirvale.exe</Command>' "$task_file" || fail "task command"
fi

"$WINE64" reg add "$run_key" /v Mirvale /d 'C:\old\Mirvale.exe /A' /f >/dev/null 2>&1
code=$(run_mirvale /UNINSTALL)
[ "$code" = 0 ] || fail "/UNINSTALL exit code $code"
[ -z "$(reg_value "$run_key" Mirvale)" ] || fail "/UNINSTALL left the old Run value"
[ "$(reg_value "$app_key" Autorun)" = 0 ] || fail "/UNINSTALL: Autorun is '$(reg_value "$app_key" Autorun)'"
[ ! -f "$task_file" ] || fail "/UNINSTALL left the task"
echo PASS
