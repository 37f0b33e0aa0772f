#!/usr/bin/env bash
# The panel's long run (make soak): SOAK_MINUTES (30) of simulated use on the
# virtual card with time running. Every SOAK_STEP_S (3) seconds the test
# channel shows the next page; every 4th step it loads the next profile, every
# 10th it switches between the two display GPUs of the "multi" machine, every
# 20th it hides the panel to the tray and opens it again. Every
# SOAK_SAMPLE_S (60) seconds the panel is brought to one checkpoint (first
# GPU, profile 1 on both, overclock page, idle) and sampled: private memory, kernel
# handles, threads, windows, GDI objects (its handle table) and the
# framework owners' tallies (a counting build: SUITE_OUT is make soak's tree).
# The health watch's warnings (a simulated card running hot) are answered
# OK at the checkpoint that finds them, as a user would; any other box fails
# the run. At the end: the figures at the first checkpoint beside the last,
# whether they stayed flat (no count above the first quarter's highest;
# memory: see below), any box left open, whether every stored setting is as
# it was at the first checkpoint and whether the overclock page and the card
# hold what profile 1 stores. Exit code 1 when something grew or changed.
# Some pages keep a dozen drawing buffers for a while after they were shown,
# so the GDI counts at a checkpoint vary within a bounded range: a run of a
# few minutes (SOAK_MINUTES=2, to check the harness) has too few checkpoints
# for the flatness verdict; the full run has about thirty.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export SUITE_SOURCE=${SUITE_SOURCE:-$(cd "$here/../.." && pwd)}
export SUITE_OUT=${SUITE_OUT:?SUITE_OUT: the counting build tree (make soak)}
# A prefix of the run's own, beside its build: it deletes and seeds settings.
export WINEPREFIX=$SUITE_OUT/wineprefix
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
minutes=${SOAK_MINUTES:-30}
step_s=${SOAK_STEP_S:-3}
sample_s=${SOAK_SAMPLE_S:-60}
work=$(mktemp -d /tmp/soak.XXXXXX)
app_key='HKCU\Software\Dravenor\Mirvale'
report=$SUITE_OUT/soak-figures.txt

# Wine's desktop takes its size from the first display it meets.
bash "$SUITE_SOURCE/tools/wine/prefix.sh" --stop >/dev/null 2>&1 || true
vdisplay_start
cleanup()
{
  set +e
  panel_stop
  vdisplay_stop
  bash "$SUITE_SOURCE/tools/wine/prefix.sh" --stop >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
bash "$SUITE_SOURCE/tools/wine/prefix.sh" >/dev/null 2>&1
say() { echo "$*" | tee -a "$report"; }
: >"$report"

# Presses a control or sends a command, retrying while the panel is busy
# (a profile's apply disables the panel for a moment). 1 when refused.
refused=0
retry() {
  local i
  for i in $(seq 50); do
    panel_ctl "$@" >/dev/null && return 0
    sleep 0.1
  done
  refused=$((refused + 1))
  return 1
}
alive() { kill -0 "$PANEL_PID" 2>/dev/null || { say "FAIL: the panel ended during the run"; exit 1; }; }
private_kb() { awk '/^Private_(Clean|Dirty):/ {s += $2} END {print s}' /proc/"$PANEL_PID"/smaps_rollup; }
# The overclock page's graphics offset label: the page the checkpoint shows.
oc_graphics=12401 oc_memory=12402
probe() { "$WINE64" "$SUITE_OUT/tools/soak_probe.exe" "$oc_graphics" "$@" 2>/dev/null | tr -d '\r'; }
# The health watch's two texts: its warnings are the user's to answer.
health_box='^box=#32770\|Warning\|(The GPU temperature is relatively high|We have detected the fan is not spinning)'
temperatures() { local g; for g in 0 1 2; do printf '%s/' "$(vgpu get gpu$g.temp | cut -d. -f1)"; done | sed 's:/$::'; }
linux_threads() { awk '/^Threads:/ {print $2}' /proc/"$PANEL_PID"/status; }
settings_export() {
  "$WINE64" reg query "$app_key" /s 2>/dev/null | tr -d '\r' | grep -v '^$' >"$1" || true
}

# Both GPUs on profile 1, the first GPU selected, the overclock page, idle.
checkpoint() {
  retry command 12640; panel_wait_idle 60 || true
  retry press 12330; panel_wait_idle 60 || true
  retry command 12639; panel_wait_idle 60 || true
  retry press 12330; panel_wait_idle 60 || true
  retry press 12322; panel_wait_page 12322 10 || true
  sleep 1
}
# One sample: "minute key=value..." (kB of private memory first), boxes
# apart: health warnings answered, any other box kept for the verdict.
sample() {
  local minute=$1 out
  out=$(probe)
  echo "$minute private_kb=$(private_kb) calls=$(panel_ctl calls) linux_threads=$(linux_threads) $(echo "$out" | head -n 1) temps=$(temperatures)" >>"$work/samples"
  echo "$out" | grep '^box=' | sed "s/^/minute $minute: /" >>"$work/boxes" || true
  if echo "$out" | grep -Eq "$health_box"; then
    probe --answer >/dev/null
    echo "$out" | grep -E "$health_box" | sed "s/^/minute $minute: /" >>"$work/answered"
  fi
  echo "$out" | grep '^box=' | grep -Ev "$health_box" | sed "s/^/minute $minute: /" >>"$work/stray" || true
  tail -n 1 "$work/samples"
}
field() { sed -n "${1}p" "$work/samples" | tr ' ' '\n' | sed -n "s/^$2=//p"; }

say "== soak: ${minutes} min of simulated use on the virtual card (multi machine, time running)"
"$WINE64" reg delete "$app_key" /f >/dev/null 2>&1 || true
# First start: the panel writes each card's settings; then every profile of
# every card gets a clock offset of its own, so each load changes the card.
panel_start multi
vgpu time run >/dev/null
panel_wait_page 12322 30
panel_wait_idle 60
checkpoint
panel_command 12299 >/dev/null || true
for i in $(seq 100); do kill -0 "$PANEL_PID" 2>/dev/null || break; sleep 0.1; done
panel_stop
# Each GPU's settings: the keys that hold its active profile.
cards=$("$WINE64" reg query "$app_key" /s 2>/dev/null | tr -d '\r' |
        awk '/^HKEY/ {key = $0} /^ +UserModeActive / {print key}')
[ -n "$cards" ] || { say "FAIL: the first start stored no GPU settings"; exit 1; }
while IFS= read -r card; do
  for n in 1 2 3 4 5 6; do
    "$WINE64" reg add "$card" /v "UserMode${n}CClkDelta2" /t REG_SZ /d $((n * 15)) /f >/dev/null
    "$WINE64" reg add "$card" /v "UserMode${n}MClkDelta2" /t REG_SZ /d $((n * 50)) /f >/dev/null
  done
done <<<"$cards"
say "GPU settings keys: $(echo "$cards" | wc -l); profiles 1..6 seeded with offsets of +15n / +50n MHz"

panel_start multi
vgpu time run >/dev/null
panel_wait_page 12322 30
panel_wait_idle 60
say "panel up (PID $PANEL_PID); warm-up: every page, profile and GPU once"
for gpu in 12640 12639; do
  retry command "$gpu"; panel_wait_idle 60 || true
  for n in 0 1 2 3 4 5; do retry press $((12330 + n)); panel_wait_idle 60 || true; done
done
for page in 12321 12322 12324 12325 12326 12327; do retry press "$page"; sleep 1; done
retry press 12315; sleep 1; retry command 12301
checkpoint
settings_export "$work/settings.before"
say "settings at the first checkpoint: $(grep -c REG_ "$work/settings.before") values"

pages=(12321 12322 12324 12325 12326 12327)
say "minute, then key=value: private memory (kB), driver calls so far, threads (Linux, Windows), kernel handles, windows, boxes, GDI objects (in all, by type byte), the owners' tallies, GPU temperatures (C)"
sample 0 | tee -a "$report"
start=$(date +%s)
next_sample=$((start + sample_s))
end=$((start + minutes * 60))
n=0; profile=0; gpu=0
while [ "$(date +%s)" -lt "$end" ]; do
  alive
  n=$((n + 1))
  retry press "${pages[$((n % 6))]}" || true
  if [ $((n % 4)) = 0 ]; then profile=$(((profile + 1) % 6)); retry press $((12330 + profile)) || true; fi
  if [ $((n % 10)) = 0 ]; then gpu=$(((gpu + 1) % 2)); retry command $((12639 + gpu)) || true; fi
  if [ $((n % 20)) = 0 ]; then retry press 12315 || true; sleep 1; retry command 12301 || true; fi
  sleep "$step_s"
  if [ "$(date +%s)" -ge "$next_sample" ]; then
    checkpoint
    sample $(( ($(date +%s) - start + 30) / 60 )) | tee -a "$report"
    next_sample=$(( $(date +%s) + sample_s ))
  fi
done
alive
checkpoint
sample end | tee -a "$report"
elapsed=$(( $(date +%s) - start ))
settings_export "$work/settings.after"
screenshot "$SUITE_OUT/screens/soak_end.png"

say ""
say "== figures after ${elapsed} s: ${n} steps (pages every ${step_s} s, profile loads every 4th, GPU switches every 10th, tray every 20th), ${refused} presses refused"
last=$(wc -l <"$work/samples")
quarter=$(( (last + 3) / 4 ))
failed=0
# A count is flat when the last checkpoint holds no more than the first.
keys=$(sed -n "1p;${last}p" "$work/samples" | tr ' ' '\n' | sed -n 's/=.*//p' | awk '!seen[$0]++' |
       grep -vxE 'private_kb|calls|boxes|temps')
for key in $keys; do
  a=$(field 1 "$key"); b=$(field "$last" "$key")
  a=${a:-0} b=${b:-0}
  # Flat: the end holds no more than the most seen in the first quarter
  # (a worker's handle or a cached bitmap may come and go).
  high=$(for i in $(seq 1 "$quarter"); do field "$i" "$key"; done | sort -n | tail -n 1)
  high=${high:-0}
  verdict=flat
  [ "$b" -gt "$high" ] && { verdict=GROWS; failed=1; }
  say "$(printf '%-16s %10s -> %-10s %s (first quarter up to %s)' "$key" "$a" "$b" "$verdict" "$high")"
done
# Private memory: the heap settles in the first minutes; a leak keeps growing.
# Flat when the second half of the run adds under 1 MB and the end is within
# 3 % (at least 2 MB) of the first checkpoint.
a=$(field 1 private_kb); b=$(field "$last" private_kb); mid=$(field $(( (last + 1) / 2 )) private_kb)
verdict=flat
if [ $((b - mid)) -gt 1024 ] || [ $((b - a)) -gt $(( a * 3 / 100 > 2048 ? a * 3 / 100 : 2048 )) ]; then verdict=GROWS; failed=1; fi
say "$(printf '%-16s %10s -> %-10s %s (middle %s kB; %+d kB over the second half)' private_kb "$a" "$b" "$verdict" "$mid" $((b - mid)))"
calls=$(( $(field "$last" calls) - $(field 1 calls) ))
say "$(printf '%-16s %10s per minute' 'driver calls' $((calls * 60 / (elapsed > 0 ? elapsed : 1))))"
say "hottest GPU temperatures at checkpoints (C): $(sed -n 's/.*temps=//p' "$work/samples" | tr '/' '\n' | sort -n | tail -n 1)"
if [ -s "$work/answered" ]; then
  say "health warnings answered OK: $(wc -l <"$work/answered")"; sed 's/^/  /' "$work/answered" | tee -a "$report"
fi
if [ -s "$work/stray" ]; then
  say "FAIL: other boxes open at checkpoints:"; sed 's/^/  /' "$work/stray" | tee -a "$report"; failed=1
fi
# What the panel shows at the checkpoint, and what the card holds, is what
# profile 1 stores.
shown="$(panel_text $oc_graphics) $(panel_text $oc_memory)"
card="$(vgpu get gpu0.vf.p0.offset_khz) $(vgpu get gpu0.vf.p130.offset_khz)"
if [ "$shown" = "+15 +50" ] && [ "$card" = "15000 50000" ]; then
  say "profile 1 at the end: the overclock page shows $shown MHz, the card holds $card kHz"
else
  say "FAIL: profile 1 stores +15 / +50 MHz; the page shows '$shown', the card holds '$card' kHz"; failed=1
fi
sleep 1
end_boxes=$(probe | grep -c '^box=' || true)
if [ "$end_boxes" = 0 ]; then say "boxes left at the end: none"; else say "FAIL: ${end_boxes} box(es) left open at the end"; failed=1; fi
if diff "$work/settings.before" "$work/settings.after" >"$work/settings.diff"; then
  say "settings: all $(grep -c REG_ "$work/settings.after") values as stored at the first checkpoint"
else
  say "FAIL: settings changed:"; sed 's/^/  /' "$work/settings.diff" | tee -a "$report"; failed=1
fi
say "screenshot: $SUITE_OUT/screens/soak_end.png; figures: $report"
[ "$failed" = 0 ] && say "PASS" || say "FAIL"
exit "$failed"
