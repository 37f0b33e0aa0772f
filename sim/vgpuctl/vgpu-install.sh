#!/usr/bin/env bash
# Installs the virtual card into this build's Wine prefix, or removes it.
#   vgpu-install.sh install [SCENARIO]   copies nvapi64.dll (and FvSDK_x64.dll
#                                        when built) and the scenarios into
#                                        system32, loads the
#                                        scenario (default: "default") and lets
#                                        time run (VGPU_TIME=freeze keeps it frozen)
#   vgpu-install.sh remove               deletes them from system32
# The programs then load the DLLs from the system folder, as on Windows.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${SUITE_OUT:=$(cd "$here/.." && pwd)}"
export SUITE_OUT
. "@SUITE_SOURCE@/tools/wine/env.sh"
system32="$WINEPREFIX/drive_c/windows/system32"

case "${1:-}" in
  install)
    scenario=${2:-default}
    [ -d "$system32" ] || bash "@SUITE_SOURCE@/tools/wine/prefix.sh"
    for dll in nvapi64.dll FvSDK_x64.dll; do
      [ -f "$here/$dll" ] || continue
      cmp -s "$here/$dll" "$system32/$dll" && continue
      # Replace, never overwrite in place: running programs keep the old file.
      cp "$here/$dll" "$system32/.$dll.$$"
      mv -f "$system32/.$dll.$$" "$system32/$dll"
    done
    # The DLL finds scenarios beside itself when it has to make a new machine.
    mkdir -p "$system32/scenarios"
    cp "$here"/scenarios/*.scenario "$here"/scenarios/*.part "$system32/scenarios/"
    "$WINE64" "$here/vgpuctl.exe" scenario "$scenario"
    if [ "${VGPU_TIME:-run}" = run ]; then "$WINE64" "$here/vgpuctl.exe" time run; fi
    echo "vgpu: installed into $system32 with scenario $scenario"
    ;;
  remove)
    rm -f "$system32/nvapi64.dll" "$system32/FvSDK_x64.dll"
    rm -rf "$system32/scenarios"
    echo "vgpu: removed from $system32"
    ;;
  *)
    echo "usage: $(basename "$0") install [SCENARIO] | remove" >&2
    exit 2
    ;;
esac
