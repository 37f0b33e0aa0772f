#!/usr/bin/env bash
# own_prefix.sh SCRIPT [ARGS]: runs an end-to-end test in a Wine prefix of its
# own, a copy of the build's prefix with a Wine server of its own, removed
# afterwards. Tests then never meet through window names, mutexes, the
# registry or the process list, and can run side by side.
#
# The copy is cheap: the system directory (nine tenths of the prefix, files
# nothing writes into) is hard-linked from the build's prefix, so the copies
# live beside it on the build's filesystem (a /tmp of its own, such as a
# tmpfs, cannot take hard links from there); where even that filesystem
# refuses hard links, it is copied. Everything else
# comes from the prefix as it was created (its .pristine.tar, made by
# tools/wine/prefix.sh), so no registry value, task or file that other tests
# left behind meets this one. The virtual card's scenarios and its machine,
# installed after the creation, are copied as they are now.
set -uo pipefail
template=${WINEPREFIX:?}
system=drive_c/windows/system32
[ -d "$template/$system" ] || { echo "own_prefix: no prefix at $template" >&2; exit 1; }

copies=$(dirname "$template")/e2e-prefixes
mkdir -p "$copies" || exit 1
dir=$(mktemp -d "$copies/prefix.XXXXXX") || exit 1
prefix=$dir/prefix
mkdir -p "$prefix/drive_c/windows"
if ! cp -al "$template/$system" "$prefix/$system" 2>/dev/null; then
  rm -rf "${prefix:?}/$system"
  cp -a "$template/$system" "$prefix/$system" || { rm -rf "$dir"; exit 1; }
fi
rm -rf "${prefix:?}/$system/tasks" "${prefix:?}/$system/scenarios"
if [ -f "$template.pristine.tar" ]; then
  tar -C "$prefix" -xf "$template.pristine.tar" || { echo "own_prefix: copy failed" >&2; exit 1; }
else
  # A prefix made before snapshots were kept: its present state, but for the
  # temporary folders that tests write meanwhile (a file changing as it is
  # read is no failure: tar's status 1).
  tar -C "$template" --exclude="./$system" --exclude='./drive_c/users/*/Temp/*' \
      --warning=no-file-changed --warning=no-file-removed -cf - . | tar -C "$prefix" -xf -
  statuses=("${PIPESTATUS[@]}")
  [ "${statuses[0]}" -le 1 ] && [ "${statuses[1]}" = 0 ] || { echo "own_prefix: copy failed" >&2; exit 1; }
fi
if [ -d "$template/$system/scenarios" ]; then
  cp -a "$template/$system/scenarios" "$prefix/$system/scenarios"
fi
machine=drive_c/ProgramData/VirtualGpu
if [ -d "$template/$machine" ]; then
  rm -rf "${prefix:?}/$machine"
  cp -a "$template/$machine" "$prefix/$machine"
fi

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

bash "$@"
