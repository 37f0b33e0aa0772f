#!/usr/bin/env bash
# own_prefix.sh SCRIPT [ARGS]: runs an end-to-end test in a Wine prefix of its
# own, a copy of the build's prefix with a Wine server of its own, removed
# afterwards. Tests then never meet through window names, mutexes, the
# registry or the process list, and can run side by side.
#
# The copy is cheap: the system directory (nine tenths of the prefix, files
# nothing writes into) is hard-linked; everything else is copied, and so are
# the parts of the system directory that programs or tests write (the virtual
# card's scenarios, the Task Scheduler's tasks).
set -uo pipefail
template=${WINEPREFIX:?}
[ -d "$template/drive_c/windows/system32" ] || { echo "own_prefix: no prefix at $template" >&2; exit 1; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/e2e-prefix.XXXXXX")
prefix=$dir/prefix
mkdir "$prefix"
system=drive_c/windows/system32
# Tests that share the build's prefix keep writing its temporary folders: no
# copy of those (an empty one each), and a file changing as it is read is no
# failure (tar's status 1).
tar -C "$template" --exclude="./$system" --exclude='./drive_c/users/*/Temp/*' \
    --warning=no-file-changed --warning=no-file-removed -cf - . | tar -C "$prefix" -xf -
statuses=("${PIPESTATUS[@]}")
[ "${statuses[0]}" -le 1 ] && [ "${statuses[1]}" = 0 ] || { echo "own_prefix: copy failed" >&2; exit 1; }
cp -al "$template/$system" "$prefix/$system" || exit 1
for writable in scenarios tasks; do
  if [ -d "$prefix/$system/$writable" ]; then
    rm -rf "${prefix:?}/$system/$writable"
    cp -a "$template/$system/$writable" "$prefix/$system/$writable"
  fi
done

. "$(dirname "$0")/../../tools/wine/env.sh"
export WINEPREFIX=$prefix
cleanup()
{
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
# Ended from outside (CTest's time-out): the Wine server and the copy go too.
trap 'exit 143' TERM INT
# A server that stays between programs: without it every program of the
# test would start a server and the prefix's services afresh.
"$WINESERVER" -p 2>/dev/null || true

bash "$@"
