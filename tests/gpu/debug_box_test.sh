#!/usr/bin/env bash
# The debug-mode warning as the user sees it: a warning box with its caption
# and text, shown once for two refusals of one apply and again after the
# warning is re-armed.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
shots=$SUITE_OUT/screens
work=$(mktemp -d)
vdisplay_start
trap 'vdisplay_stop; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work/out" 2>/dev/null; exit 1; }
caption='NVIDIA Control Panel - Debug Mode'
visible() { xdotool search --onlyvisible --name "^${caption}\$" 2>/dev/null | head -n 1 || true; }

pid=$(WINE_START_LOG=$work/out wine_start "$SUITE_OUT/tools/gpu_debug_box.exe")
wait_window "$caption" 30 >/dev/null || fail "no warning box"

# Close every box as it comes (pressing Return until it goes: a key sent
# while Wine still maps the box can be lost), noting what the program had
# reached when each distinct box appeared.
boxes=0
seen=" "
for i in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
  id=$(visible)
  [ -n "$id" ] || continue
  sleep 0.3   # Wine may map a window more than once before it settles
  [ "$(visible)" = "$id" ] || continue
  case $seen in
    *" $id "*) ;;
    *) seen="$seen$id "
       boxes=$((boxes + 1))
       case $boxes in
         1) screenshot "$shots/gpu_debug_mode_box.png"
            if grep -q second "$work/out"; then fail "the first box came after the second refusal"; fi ;;
         2) grep -q rearmed "$work/out" || fail "the second refusal of one apply showed a box" ;;
       esac ;;
  esac
  xdotool key --window "$id" Return 2>/dev/null || true
  for j in $(seq 20); do [ "$(visible)" = "$id" ] || break; sleep 0.1; done
done
if kill -0 "$pid" 2>/dev/null; then end_pid "$pid"; fail "the program did not finish"; fi
[ "$boxes" = 2 ] || fail "$boxes boxes instead of 2"
grep -q "done refused=3" "$work/out" || fail "a refusal was not reported as a failure"
echo PASS
