#!/usr/bin/env bash
# The programs as they ship, seen from outside:
# - the release holds the real Mirvale.exe, without the test channel that
#   only the panel's test twin has;
# - the shipped panel ignores MIRVALE_TEST_CHANNEL=1 (a program of the user
#   can set it for the panel that starts elevated at logon);
# - a DLL planted beside a portable copy cannot load with the programs: with
#   Windows' search order emulated (a DLL beside the program before the
#   system's own), a program importing VERSION.dll loads a planted
#   version.dll, and the four programs import only DLLs that Windows itself
#   protects (its known DLLs; COMCTL32 through the manifest's side-by-side
#   assembly). Wine's own USER32 imports VERSION.dll, so under Wine every
#   window program would load the planted one at start; Windows' USER32 does
#   not, which is why the programs' own import tables are what is checked.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
BIN=${SHIPPED_TEST_BIN:?}
WORK=$(mktemp -d /tmp/shipped-e2e.XXXXXX)
fail() { echo "FAIL: $*"; exit 1; }
vdisplay_start || fail "no virtual display"
trap end_launched EXIT

has_channel() { python3 -c 'import sys; sys.exit(0 if "MIRVALE_TEST_CHANNEL".encode("utf-16-le") in open(sys.argv[1], "rb").read() else 1)' "$1"; }

# 1. What the release takes.
zip=$(ls "$SUITE_OUT"/release/Kestrovan-*-portable.zip | head -n 1)
[ -f "$zip" ] || fail "no portable release"
python3 - "$zip" "$WORK/released.exe" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    names = [n for n in z.namelist() if n.endswith("Mirvale.exe")]
    assert len(names) == 1, names
    open(sys.argv[2], "wb").write(z.read(names[0]))
PY
cmp -s "$WORK/released.exe" "$SUITE_OUT/dist/Mirvale.exe" || fail "the release's Mirvale.exe is not dist/Mirvale.exe"
! has_channel "$WORK/released.exe" || fail "the released Mirvale.exe has the test channel"
has_channel "$SUITE_OUT/testpanel/Mirvale.exe" || fail "the test twin has no test channel"
echo "release: the shipped Mirvale.exe, without the test channel"

# 2. A portable copy with a planted version.dll, on a virtual card of its own.
app=$WORK/app
mkdir -p "$app"
cp -r "$SUITE_OUT/dist/." "$app/"
cp "$BIN/planted/version.dll" "$BIN/version_importer.exe" "$app/"
export VGPU_STATE
VGPU_STATE=$(_panel_winpath "$WORK/machine.state")
vgpu scenario default >/dev/null
marked() { [ -e "$app/loaded-into-$1.txt" ]; }
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;version=n,b" "$WINE64" "$app/version_importer.exe" >/dev/null 2>&1 || true
marked version_importer.exe || fail "the emulated search order did not load the planted DLL into its control"

known='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|OLE32|OLEAUT32|COMDLG32|SETUPAPI|GDIPLUS|MSVCRT|COMCTL32)\.DLL$'
for program in Mirvale zentrac Halvex Tessaro; do
  imports=$(x86_64-w64-mingw32-objdump -p "$app/$program.exe" | awk '/DLL Name:/ { print toupper($3) }')
  [ -n "$imports" ] || fail "$program.exe: no import table read"
  foreign=$(echo "$imports" | grep -Ev "$known" || true)
  [ -z "$foreign" ] || fail "$program.exe imports DLLs Windows does not protect: $foreign"
done
echo "planted version.dll: loaded by a program that imports it; the four import only protected DLLs"

# 3. The shipped panel with the test channel's variable set.
MIRVALE_TEST_CHANNEL=1 launch panel "$app/Mirvale.exe"
wait_window Kestrovan 60 >/dev/null || fail "the portable panel did not come up"
! "$WINE64" "$PANELCTL" ping >/dev/null 2>&1 || fail "the shipped panel answers the test channel"
screenshot "$SUITE_OUT/screens/shipped_panel.png"
echo "shipped panel: no test channel with MIRVALE_TEST_CHANNEL=1"
echo PASS
