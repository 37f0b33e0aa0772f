#!/usr/bin/env bash
# Each program's version resource carries the version its own windows show:
# the panel's About box and information page (11.13), the scanner's About box
# (2.3); the updater and the BIOS saver show none, their resource is checked
# alone. The file and product versions agree in every program, and every
# program carries the suite's manifest with the rights its work needs.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"

POST=${VERSIONS_POST_MESSAGE:?}
WINDOW_TEXT=${VERSIONS_WINDOW_TEXT:?}
SHOTS=$SUITE_OUT/screens/versions
mkdir -p "$SHOTS"

fail() { echo "FAIL: $*"; exit 1; }

# program, the version its windows show (or "-"), the manifest's level.
table='
Mirvale.exe 11.13 asInvoker
zentrac.exe 2.3   asInvoker
Halvex.exe  1.0   requireAdministrator
Tessaro.exe 1.0   requireAdministrator
'

# "file product level" of one executable: the fixed part of its version
# resource (major.minor.build.revision) and its manifest's execution level.
resources()
{
  python3 - "$1" <<'PY'
import re, struct, sys
data = open(sys.argv[1], 'rb').read()
# The signature after the resource's key: the same four bytes may occur in code.
key = data.find('VS_VERSION_INFO'.encode('utf-16-le'))
at = data.find(struct.pack('<I', 0xFEEF04BD), key) if key >= 0 else -1
if at < 0:
    print('none none none'); sys.exit()
fms, fls, pms, pls = struct.unpack_from('<4I', data, at + 8)
v = lambda ms, ls: f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
level = re.search(rb'requestedExecutionLevel\s+level="([A-Za-z]+)"', data)
print(v(fms, fls), v(pms, pls), level.group(1).decode() if level else 'none')
PY
}

declare -A shown
while read -r exe version level; do
  [ -n "$exe" ] || continue
  read -r file product found_level <<<"$(resources "$SUITE_OUT/dist/$exe")"
  [ "$file" = "$product" ] || fail "$exe: file version $file, product version $product"
  [ "${file%.*.*}" = "$version" ] || fail "$exe: version resource $file, expected $version"
  [ "$found_level" = "$level" ] || fail "$exe: manifest level '$found_level', expected $level"
  shown[$exe]=${file%.*.*}
done <<<"$table"

cleanup() { set +e; panel_stop; end_launched; }
trap cleanup EXIT
vdisplay_start || fail "no virtual display"

post() { "$WINE64" "$POST" "$@" </dev/null >/dev/null 2>&1; }
close_box() { post "$1" 0x10 0 0 || true; local i; for i in $(seq 50); do [ -z "$(texts "$1")" ] && return 0; sleep 0.1; done; return 1; }

echo "== the panel: information page and About box"
panel_start default || fail "the panel did not start"
wait_window Kestrovan 30 >/dev/null || fail "no Kestrovan window"
panel_wait_text 12606 ".+" 30 >/dev/null || fail "the information page shows no version"
[ "$(panel_text 12606)" = ": ${shown[Mirvale.exe]}" ] ||
  fail "information page shows '$(panel_text 12606)', resource ${shown[Mirvale.exe]}"
post Kestrovan 0x112 16 0 || fail "cannot reach the panel's window"
about=$(wait_texts 'About Kestrovan' "Version ${shown[Mirvale.exe]//./\\.}\$" 15) ||
  fail "the panel's About box does not show ${shown[Mirvale.exe]}"
screenshot "$SHOTS/panel-about.png"
close_box 'About Kestrovan' || fail "the panel's About box did not close"

echo "== the scanner: About box"
vgpu set scan.ms 60000 >/dev/null
launch scanner "$SUITE_OUT/dist/zentrac.exe"
wait_texts 'Zentrac - Scanning...' '^Button|STOP$' 30 >/dev/null || fail "no scan window"
post 'Zentrac - Scanning...' 0x112 0x10 0 || fail "cannot reach the scan window"
about=$(wait_texts 'About zentrac' '^Button|OK$' 15) || fail "no About box in zentrac"
printf '%s\n' "$about" | grep -qxF "Static|zentrac, Version ${shown[zentrac.exe]}" ||
  fail "zentrac's About box: $about"
screenshot "$SHOTS/zentrac-about.png"
echo PASS
