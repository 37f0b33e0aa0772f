#!/usr/bin/env bash
# vgpuctl end to end: every scenario loads, keys read and write, dumps parse,
# logs and faults, simulated time, and the install script. Runs on a machine
# file of its own.
set -euo pipefail
: "${SUITE_OUT:?}" "${SUITE_WINE_RUN:?}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export VGPU_STATE="Z:${tmp//\//\\}\\machine.state"
ctl() { "$SUITE_WINE_RUN" "$SUITE_OUT/sim/vgpuctl.exe" "$@"; }
# Forty short programs: a server that stays between them spares each one
# starting a server and the prefix's services afresh.
/usr/lib/wine/wineserver64 -p 2>/dev/null || /usr/lib/wine/wineserver -p 2>/dev/null || true
fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"; }

# Every scenario loads and lists the GPU count it promises.
for pair in default:1 pstates20:1 legacy:1 zones:1 multi:3 nogpu:0 debug:1 olddriver:1 nodriver:0 initfail:1; do
  name=${pair%%:*}
  ctl scenario "$name" || fail "scenario $name"
  expect "$(ctl get scenario | tr -d '\r')" "$name" "scenario name"
  expect "$(ctl get gpus | tr -d '\r')" "${pair##*:}" "gpus of $name"
done
ctl scenarios | tr -d '\r' | grep -qx multi || fail "scenarios lists multi"
! ctl scenario no-such-scenario 2>/dev/null || fail "an unknown scenario must fail"
! ctl scenario '..\evil' 2>/dev/null || fail "a path is not a scenario name"

ctl scenario default
expect "$(ctl get gpu0.led.code | tr -d '\r')" 2506 "lighting controller code"
ctl set gpu0.fan1.manual_duty 50
ctl set gpu0.fan1.manual 1
expect "$(ctl get gpu0.fan1.rpm | tr -d '\r')" 1650 "fixed duty moves the RPM"
! ctl set gpu0.fan1.manual_duty lots 2>/dev/null || fail "bad value accepted"
! ctl get gpu0.nothing 2>/dev/null || fail "unknown key read"

# The dump is key=value lines, one per key, and reloading restores the scenario.
ctl dump | tr -d '\r' >"$tmp/dump"
grep -qx 'gpu0.fan1.manual=1' "$tmp/dump" || fail "dump shows the change"
[ "$(grep -cv '^[a-z0-9_.]*=' "$tmp/dump")" = 0 ] || fail "dump lines are key=value"
ctl reset
expect "$(ctl get gpu0.fan1.manual | tr -d '\r')" 0 "reset reloads the scenario"

# Logs since the mark, and faults.
ctl mark
[ -z "$(ctl log calls | tr -d '\r')" ] || fail "empty log after mark"
ctl fault status 1bb18724 -104
expect "$(ctl get fault.status.1BB18724 | tr -d '\r')" -104 "status fault"
ctl fault status 1BB18724 off
ctl fault i2c address 0x92
expect "$(ctl get fault.i2c.address | tr -d '\r')" 0x00000092 "address fault"
ctl fault i2c nth 3
ctl fault i2c off
expect "$(ctl get fault.i2c.nth | tr -d '\r')" 0 "faults cleared"
ctl fault loader silent 0
expect "$(ctl get gpu0.loader.silent | tr -d '\r')" 1 "loader silent"

# Time: frozen after a load; advance moves a loaded card's temperature.
ctl set gpu0.load 100
ctl set gpu0.load.target 100
t0=$(ctl get gpu0.temp | tr -d '\r')
ctl time advance 60000
t1=$(ctl get gpu0.temp | tr -d '\r')
[ "$t0" != "$t1" ] || fail "temperature did not move in a simulated minute"
expect "$(ctl get time.ms | tr -d '\r')" 60000 "simulated time"
ctl time run
expect "$(ctl get time.running | tr -d '\r')" 1 "time runs"
ctl time freeze

# The install script puts the DLL into a prefix's system32 and takes it out.
export WINEPREFIX="${WINEPREFIX:?}"
sys="$WINEPREFIX/drive_c/windows/system32"
if [ -d "$sys" ] && [ ! -f "$sys/nvapi64.dll" ]; then
  VGPU_TIME=freeze bash "$SUITE_OUT/sim/vgpu-install.sh" install legacy >/dev/null
  [ -f "$sys/nvapi64.dll" ] || fail "install copied nothing"
  expect "$(ctl get scenario | tr -d '\r')" legacy "install loads the scenario"
  bash "$SUITE_OUT/sim/vgpu-install.sh" remove >/dev/null
  [ ! -f "$sys/nvapi64.dll" ] || fail "remove left the DLL"
fi
echo "vgpuctl: all checks passed"
