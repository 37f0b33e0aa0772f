#!/usr/bin/env bash
# floor_side.sh STATE_FILE: the panel benchmark's floor, run by own_prefix.sh
# in a Wine prefix of its own (so its Wine server is its own): a bare dialog
# with one 1 s timer, hidden. Writes "DIALOG_PID SERVER_PID" into STATE_FILE
# once both run, and ends when STATE_FILE.stop appears.
set -uo pipefail
state=$1
. "$SUITE_SOURCE/tests/e2e/lib.sh"
floor=$(wine_start "$SUITE_OUT/tools/floor_dialog.exe" --hidden)
server=
for _ in $(seq 300); do
  server=$(_wineserver_pid 2>/dev/null)
  [ -n "$server" ] && break
  sleep 0.1
done
[ -n "$server" ] || { echo "floor_side: no Wine server" >&2; end_pid "$floor"; exit 1; }
echo "$floor $server" > "$state.part" && mv "$state.part" "$state"
while [ ! -e "$state.stop" ] && kill -0 "$floor" 2>/dev/null; do sleep 1; done
end_pid "$floor"
