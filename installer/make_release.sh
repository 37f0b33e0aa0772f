#!/usr/bin/env bash
# Builds the release from what ships in OUT/dist: the installer
# OUT/release/Kestrovan-VERSION-setup.exe and the portable zip beside it.
#   make_release.sh OUT CLOSE_PROGRAMS_EXE
set -euo pipefail
out=$(cd "$1" && pwd)
closer=$2
here=$(cd "$(dirname "$0")" && pwd)
dist=$out/dist
release=$out/release
work=$out/release.work

[ -f "$dist/Mirvale.exe" ] || { echo "make_release: $dist/Mirvale.exe is missing" >&2; exit 1; }
[ -f "$closer" ] || { echo "make_release: $closer is missing" >&2; exit 1; }
command -v makensis >/dev/null || { echo "make_release: makensis not found (tools/setup.sh installs nsis)" >&2; exit 1; }
rm -rf "$work"; mkdir -p "$work" "$release"

# The programs that exist (the companions join as they are built), the skin.
files=()
for exe in Mirvale.exe zentrac.exe Halvex.exe Tessaro.exe; do
  [ -f "$dist/$exe" ] && files+=("$exe")
done
while IFS= read -r f; do files+=("$f"); done < <(cd "$dist" && find UI -type f | LC_ALL=C sort)

# The lists the script installs and removes: exactly these files, then their
# folders, deepest first, each only when it is empty.
win() { local p=$1; echo "${p//\//\\}"; }
{
  echo '!macro INSTALL_FILES'
  last_dir=
  for f in "${files[@]}"; do
    d=$(dirname "$f")
    if [ "$d" != "$last_dir" ]; then
      if [ "$d" = . ]; then echo '  SetOutPath "$INSTDIR"'; else echo "  SetOutPath \"\$INSTDIR\\$(win "$d")\""; fi
      last_dir=$d
    fi
    echo "  File \"$dist/$f\""
  done
  echo '!macroend'
  echo '!macro REMOVE_FILES'
  for f in "${files[@]}"; do echo "  Delete \"\$INSTDIR\\$(win "$f")\""; done
  (cd "$dist" && find UI -type d | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-) |
    while IFS= read -r d; do echo "  RMDir \"\$INSTDIR\\$(win "$d")\""; done
  echo '!macroend'
} > "$work/files.nsh"

# The panel's version as its windows show it ("11.13"), from the fixed part of
# its version resource (signature 0xFEEF04BD, then the product version words).
version=$(python3 - "$dist/Mirvale.exe" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
# The signature after the resource's key: the same four bytes may occur in code.
key = data.find('VS_VERSION_INFO'.encode('utf-16-le'))
at = data.find(struct.pack('<I', 0xFEEF04BD), key) if key >= 0 else -1
if at >= 0:
    ms = struct.unpack_from('<I', data, at + 16)[0]
    print(f"{ms >> 16}.{ms & 0xFFFF}")
PY
)
[ -n "$version" ] || { echo "make_release: no version in Mirvale.exe" >&2; exit 1; }
setup=$release/Kestrovan-$version-setup.exe
zip=$release/Kestrovan-$version-portable.zip

makensis -V2 -INPUTCHARSET UTF8 \
  "-DDIST=$dist" "-DFILES=$work/files.nsh" "-DCLOSER=$closer" "-DICON=$here/../panel/skin/res/kestrovan.ico" \
  "-DOUTFILE=$setup" "$here/kestrovan.nsi"

# The portable zip: the same files in a Kestrovan folder.
rm -f "$zip"
mkdir -p "$work/Kestrovan"
(cd "$dist" && cp --parents "${files[@]}" "$work/Kestrovan/")
(cd "$work" && zip -q -r -X "$zip" Kestrovan)
rm -rf "$work"
echo "release: $setup"
echo "release: $zip"
