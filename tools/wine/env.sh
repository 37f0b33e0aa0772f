# Sourced: the Wine environment of this build tree (its own prefix, quiet,
# crashes fail instead of opening a debugger, no Mono/Gecko installers).
: "${SUITE_OUT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build}"
export SUITE_OUT
export WINEPREFIX="${WINEPREFIX:-$SUITE_OUT/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winedbg.exe=d;mscoree=;mshtml=}"
export WINEARCH=win64
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver
