#!/usr/bin/env bash
# A profile that follows the program being run, with the panel in the tray:
# a stand-in game (racer.exe) starts, the virtual card takes its rule's
# profile and the game keeps the foreground; the game ends and the profile
# from before comes back. No panel window shows meanwhile. Then the rule list
# from the settings page, with real clicks and keys: a rule removed, the
# page's count following, and a rule added from the running programs.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
. "$SUITE_SOURCE/tests/remote/remote_lib.sh"

GAME_TITLE="Hello from Wine"
probe() { "$WINE64" "$SUITE_OUT/tools/foreground_probe.exe" 2>/dev/null | tr -d '\r'; }

machine default
store_profiles
# Two rules: racer.exe takes profile 2; a program that never runs is ruled too.
reg_set "$APP_KEY" ProgramRuleCount 2
reg_set "$APP_KEY" ProgramRule1 '2,0,C:\Games\Racer\racer.exe'
reg_set "$APP_KEY" ProgramRule2 '3,1,editor.exe'
cp "$SUITE_OUT/tools/hello_window.exe" "$WORK/racer.exe"

panel_start default
panel_wait_page 12322 30 || fail "the panel did not show its first page"
panel_wait_idle 30 || fail "the start's apply did not end"
for i in $(seq 100); do panel_press 12315 && break; sleep 0.1; done
wait_until 10 eval '! xdotool search --onlyvisible --name "^Kestrovan\$" >/dev/null 2>&1' ||
  fail "the panel did not go to the tray"
[ "$(graphics_offset)" = 0 ] || fail "profile 1 should hold no offset, the card has $(graphics_offset)"

# Until the card reads OFFSET and for two seconds after, nothing but the game
# is in front and no panel window shows.
game_keeps_front() {
  local what=$1 offset=$2 i done_at=0 now
  for i in $(seq 400); do
    now=$(xdotool getactivewindow 2>/dev/null || echo none)
    [ "$now" = "$front" ] || fail "$what: the foreground went to '$(xdotool getwindowname "$now" 2>/dev/null || echo "$now")'"
    held=$(probe)
    [ "$held" = "$GAME_TITLE|0" ] || fail "$what: Wine holds foreground|panel windows = $held"
    if [ "$done_at" = 0 ] && [ "$(graphics_offset)" = "$offset" ]; then done_at=$i; fi
    [ "$done_at" != 0 ] && [ $((i - done_at)) -ge 10 ] && return 0
    sleep 0.05
  done
  fail "$what: the offset reads $(graphics_offset), not $offset"
}

# ---- the game starts: profile 2 -------------------------------------------------
launch game "$WORK/racer.exe"
focus_window "$GAME_TITLE" || fail "the game cannot take the foreground"
front=$(xdotool getactivewindow)
game_keeps_front "racer.exe started" 120000
[ "$(reg_get "$(gpu_key)" UserModeActive)" = 2 ] || fail "the game's start did not make profile 2 active"
[ "$(reg_get "$(gpu_key)" ProgramRuleRestore)" = 1 ] || fail "profile 1 is not remembered to come back"
screenshot "$shots/program_rules_game.png"
echo "ok: racer.exe started, the card took profile 2 and the game kept the foreground"

# ---- the game ends: profile 1 back ----------------------------------------------
end_pid "$game"
wait_until 30 eval '[ "$(graphics_offset)" = 0 ]' || fail "the game ended, the offset stayed $(graphics_offset)"
wait_until 10 eval '[ "$(reg_get "$(gpu_key)" UserModeActive)" = 1 ]' ||
  fail "profile 1 did not become active again"
wait_until 10 eval '[ "$(reg_get "$(gpu_key)" ProgramRuleRestore)" = 0 ]' ||
  fail "the profile to come back is still remembered"
xdotool search --onlyvisible --name '^Kestrovan$' >/dev/null 2>&1 && fail "a panel window showed"
echo "ok: racer.exe ended and profile 1 came back"

# ---- the rule list on the settings page, with real clicks and keys --------------
panel_command 12301
press 12321
panel_wait_page 12321 20 || fail "the settings page did not show"
panel_wait_text 12805 "Profiles for programs: 2 rules" 10 || fail "the settings page says '$(panel_text 12805)'"
read -r l t r b < <(panel_rect 12804)
xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
box=$(wait_window "Profiles for programs" 20) || { screenshot "$shots/program_rules_no_list.png"; fail "the rule list did not open at $l $t $r $b"; }
sleep 0.5
screenshot "$shots/program_rules_list.png"
# The list has the focus: the second rule, then Tab to Remove (after the two Add buttons).
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Down Tab Tab Tab space
wait_until 10 eval '[ "$(reg_get "$APP_KEY" ProgramRuleCount)" = 1 ]' ||
  fail "Remove left $(reg_get "$APP_KEY" ProgramRuleCount) rules"
[ "$(reg_get "$APP_KEY" ProgramRule1)" = '2,0,C:\Games\Racer\racer.exe' ] ||
  fail "the remaining rule is $(reg_get "$APP_KEY" ProgramRule1)"
# Back to "Add running...", whose menu lists the running programs: the first one.
shown() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
before=$(shown)
xdotool key shift+Tab space
wait_until 10 eval '[ "$(shown)" -gt "$before" ]' || fail "no menu of the running programs"
screenshot "$shots/program_rules_running.png"
xdotool key Down Return
wait_until 10 eval '[ "$(reg_get "$APP_KEY" ProgramRuleCount)" = 2 ]' ||
  fail "nothing was added from the running programs"
added=$(reg_get "$APP_KEY" ProgramRule2)
[[ "$added" =~ ^2,0,[^\\/]+\.exe$ ]] || fail "the rule from the running programs reads '$added'"
echo "ok: a running program ($added) added with the chosen profile"
xdotool key Escape
wait_until 10 eval '! xdotool search --onlyvisible --name "^Profiles for programs\$" >/dev/null 2>&1' ||
  fail "the rule list did not close"
panel_wait_text 12805 "Profiles for programs: 2 rules" 10 || fail "the settings page says '$(panel_text 12805)'"
screenshot "$shots/program_rules_setting.png"
echo "ok: the rule list removes and adds rules and the settings page counts them"
echo PASS
