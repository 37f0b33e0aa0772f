# Sourced after panel.sh by the fan page's end-to-end tests (they define fail):
#   fan_calls               the fan-setting driver calls logged since the last mark
#   wait_log PATTERN [SECS] until one of them matches (grep -E); fails otherwise
fan_calls() { vgpu log calls | grep -E ' (SetFanCoolersControl|SetFanPoliciesControl|SetFanArbitersControl|SetCoolerLevels|RestoreCoolerSettings)' || true; }
wait_log() {
  local seconds=${2:-10} i
  for i in $(seq $((seconds * 10))); do
    fan_calls | grep -Eq -- "$1" && return 0
    sleep 0.1
  done
  fan_calls >&2
  fail "no fan call matches /$1/ within ${seconds}s"
}
