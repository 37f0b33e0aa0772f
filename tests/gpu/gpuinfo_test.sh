#!/usr/bin/env bash
# gpuinfo.exe on virtual machines of its own: the report of each kind of card,
# the reasons for no GPUs, and one setting applied and read back. Needs no
# display.
set -euo pipefail
. "$SUITE_SOURCE/tools/wine/env.sh"

exe="$SUITE_OUT/tools/gpuinfo.exe"
ctl="$SUITE_OUT/sim/vgpuctl.exe"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
VGPU_STATE="Z:$(echo "$work/machine.state" | tr / '\\')"
export VGPU_STATE

fail() { echo "FAIL: $*"; exit 1; }

[ -f "$WINEPREFIX/drive_c/windows/system32/nvapi64.dll" ] ||
  fail "the virtual card's nvapi64.dll is not installed (vgpu-install.sh install)"

machine() { "$WINE64" "$ctl" "$@" </dev/null >/dev/null 2>&1 || fail "vgpuctl $*"; }
gpuinfo() { timeout 60 "$WINE64" "$exe" "$@" </dev/null 2>&1 | tr -d '\r'; }
expect() {   # expect OUTPUT LINE...
  local out=$1; shift
  for line in "$@"; do
    grep -qF -- "$line" <<<"$out" || { echo "$out"; fail "missing: $line"; }
  done
}

machine scenario default
machine time freeze
out=$(gpuinfo)
expect "$out" "GPUs: 1" "Overclock graphics: VF curve" "Fans: 2 (fan-cooler interface)" \
  "Power target: 100 % (default 100, range 50..120)" "Temperature target: 83 C"

machine scenario pstates20
out=$(gpuinfo)
expect "$out" "Overclock graphics: P-states 2.0, P0 delta 0 MHz" "Voltage: P0 base delta" \
  "Fans: older cooler interface"

machine scenario legacy
out=$(gpuinfo)
expect "$out" "Overclock graphics: legacy levels, 3D level 2" "Temperature target: none"

machine scenario multi
out=$(gpuinfo)
expect "$out" "GPUs: 3" "GPU 3: NVIDIA RTX A4000"
out=$(gpuinfo /G3)
expect "$out" "GPU 3: NVIDIA RTX A4000"
grep -q "GPU 1:" <<<"$out" && fail "/G3 printed other GPUs"

machine scenario nodriver
expect "$(gpuinfo)" "GPUs: 0" "nvapi64.dll was not found"
machine scenario initfail
expect "$(gpuinfo)" "GPUs: 0" "the driver failed to start"
machine scenario nogpu
expect "$(gpuinfo)" "GPUs: 0" "status -6"   # the driver finds no NVIDIA device

# Settings go to the card and come back as the driver now reports them.
machine scenario default
machine time freeze
expect "$(gpuinfo power 110)" "power target now 110 %"
[ "$("$WINE64" "$ctl" get gpu0.power.p0.target_pcm | tr -d '\r')" = 110000 ] || fail "power target not on the card"
expect "$(gpuinfo core-offset 45)" "VF points written 127, failed 0; offset now 45 MHz"
expect "$(gpuinfo fan 2 60)" "fan 2 duty now 60 %"
expect "$(gpuinfo frl 72)" "frame-rate limit now 72 fps"
expect "$(gpuinfo)" "Frame-rate limit: 72 fps" "Fan 2: duty 60 %"
if gpuinfo power 500 >/dev/null; then fail "an out-of-range power target reported success"; fi

machine scenario debug
out=$(gpuinfo core-offset 45) && fail "a debug-mode refusal reported success"
expect "$out" "GPU is in \"Debug Mode\"" "failed 127"
echo "gpuinfo: ok"
