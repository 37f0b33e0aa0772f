#!/usr/bin/env bash
# Prints the benchmarks:
# - the payload codec against zlib and memcpy on 16 MB of real Windows
#   executables (Wine's own 64-bit DLLs), packed sizes beside gzip -9 and xz -9;
# - on the virtual card (under Wine): the GPU layer's whole-domain clock
#   offset walk, what the lighting tick sends per mode, and the time of a
#   full lighting firmware update of each image by stage;
# - the panel itself (tools/panelbench): start-up, idle CPU against a bare
#   dialog, memory and objects after simulated use, driver and I2C traffic;
# - the status page (tools/statusbench): CPU with its graphs visible and hidden;
# - profiles for programs (tools/rulebench): the tray with three rules and none.
set -euo pipefail
out=${SUITE_OUT:-build}
corpus=$out/bench/corpus.bin
mkdir -p "$out/bench"
if [ ! -s "$corpus" ]; then
  find /usr/lib/x86_64-linux-gnu/wine/x86_64-windows -name '*.dll' -size +100k | sort |
    xargs cat | head -c $((16 * 1024 * 1024)) > "$corpus" || true   # head closes the pipe early
fi
echo "corpus: $corpus ($(stat -c %s "$corpus") bytes)"
LIBX_BENCH_CORPUS=$corpus "$out/tools/libx_bench" --benchmark_min_time=1
printf '%-10s %12s\n' tool bytes
printf '%-10s %12s\n' input "$(stat -c %s "$corpus")"
printf '%-10s %12s\n' libx "$("$out/tools/libxpack" encode "$corpus" /dev/stdout | wc -c)"
printf '%-10s %12s\n' 'gzip -9' "$(gzip -9 -c "$corpus" | wc -c)"
printf '%-10s %12s\n' 'xz -9' "$(xz -9 -c "$corpus" | wc -c)"

echo
echo "== GPU layer and lighting on the virtual card"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine/env.sh"
bash "$here/wine/prefix.sh"
VGPU_TIME=freeze bash "$out/sim/vgpu-install.sh" install default >/dev/null
"$WINE64" "$out/tools/gpubench.exe"
"$WINE64" "$out/tools/lightbench.exe"
"$WINE64" "$out/tools/flashbench.exe"

echo
echo "== the panel on the virtual card (about 14 minutes)"
SUITE_OUT=$out bash "$here/panelbench/panel_bench.sh"

echo
echo "== the status page's graphs on the virtual card under load (about 5 minutes)"
SUITE_OUT=$out bash "$here/statusbench/status_bench.sh"

echo
echo "== profiles for programs: the tray's idle cost with three rules against none (about 5 minutes)"
SUITE_OUT=$out bash "$here/rulebench/rule_bench.sh"
