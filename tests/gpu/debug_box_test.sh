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

# Close every box as it comes, noting what the program had reached when a
# box was up. Boxes are told apart by that progress, not by their window ids,
# which X may hand out again. Return is a real key press on the activated box
# (one sent to a window stays half pressed for Wine and closes the next box at
# once), sent again only when the box is still there well after the last
# press (a key sent while Wine still maps the box can be lost; one sent early
# could close the next box unseen).
phases=" "
pressed=-100
for i in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
  id=$(visible)
  [ -n "$id" ] || continue
  sleep 0.3   # Wine may map a window more than once before it settles
  [ "$(visible)" = "$id" ] || continue
  phase=$(tr -d '\r' <"$work/out" | grep -E '^(first|second|rearmed|done)' | tail -n 1 | cut -d' ' -f1)
  case $phases in
    *" $phase "*) ;;
    *) phases="$phases$phase "
       case $phase in
         first) screenshot "$shots/gpu_debug_mode_box.png" ;;
         rearmed) ;;
         *) fail "a box came up after '$phase'" ;;
       esac ;;
  esac
  if [ $((SECONDS - pressed)) -ge 5 ]; then
    timeout 5 xdotool windowactivate --sync "$id" 2>/dev/null || true
    xdotool key Return 2>/dev/null || true
    pressed=$SECONDS
  fi
  for j in $(seq 20); do [ "$(visible)" = "$id" ] || break; sleep 0.1; done
done
if kill -0 "$pid" 2>/dev/null; then end_pid "$pid"; fail "the program did not finish"; fi
[ "$phases" = " first rearmed " ] || fail "boxes came up at:$phases(expected: first rearmed)"
grep -q "done refused=3" "$work/out" || fail "a refusal was not reported as a failure"
echo PASS
