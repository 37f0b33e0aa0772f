# Sourced by end-to-end tests and scripts: virtual displays, programs under
# Wine, windows, screenshots. Everything started here is ended by its PID.
#
#   vdisplay_start            Xvfb on a free display number + openbox; exports DISPLAY
#   vdisplay_stop             ends both
#   wine_start EXE [ARGS]     starts EXE under Wine in the background; prints its PID
#   wait_window TITLE [SECS]  waits for a visible top-level window titled exactly
#                             TITLE; prints its X window id
#   screenshot FILE           PNG of the whole virtual screen
#   end_pid PID               ends one process started here, and waits for it
#   wine_cpu_seconds PID SECS CPU seconds a Wine program and the prefix's
#                             Wine server use over the next SECS seconds

_e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Under set -e a failing command ends a script without a word: name it. A
# script's own ERR trap replaces this one.
set -E
trap '[[ $- == *e* ]] && echo "ended: ${BASH_SOURCE[0]##*/} line $LINENO: $BASH_COMMAND failed" >&2' ERR
# shellcheck source=../../tools/wine/env.sh
. "$_e2e_dir/../../tools/wine/env.sh"

VDISPLAY_XVFB_PID=
VDISPLAY_WM_PID=

vdisplay_start()
{
  local fifo geometry=${VDISPLAY_GEOMETRY:-1920x1080x24}
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  VDISPLAY_XVFB_PID=$!
  local number
  if ! read -r -t 20 number <"$fifo"; then
    rm -f "$fifo"; echo "vdisplay: Xvfb did not start" >&2; return 1
  fi
  rm -f "$fifo"
  export DISPLAY=":$number"
  # Ready once the window manager owns the screen (xprop also succeeds while
  # the property is missing: look for its window). Without it no window
  # can be activated, and a busy machine starts it late. One that ended
  # before it took the screen is started once more.
  local wm_log i tries=0
  wm_log=$(mktemp)
  while [ "$tries" -lt 2 ]; do
    tries=$((tries + 1))
    openbox >"$wm_log" 2>&1 &
    VDISPLAY_WM_PID=$!
    for i in $(seq 600); do
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        rm -f "$wm_log"; return 0
      fi
      kill -0 "$VDISPLAY_WM_PID" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$VDISPLAY_WM_PID" 2>/dev/null; then break; fi
    echo "vdisplay: the window manager ended on $DISPLAY: $(tr '\n' ' ' <"$wm_log")" >&2
  done
  echo "vdisplay: the window manager did not take $DISPLAY: $(tr '\n' ' ' <"$wm_log")" >&2
  rm -f "$wm_log"
  return 1
}

vdisplay_stop()
{
  # Safe in an EXIT trap under set -e: nothing here may fail the caller.
  if [ -n "$VDISPLAY_WM_PID" ]; then kill "$VDISPLAY_WM_PID" 2>/dev/null || true; fi
  if [ -n "$VDISPLAY_XVFB_PID" ]; then
    kill "$VDISPLAY_XVFB_PID" 2>/dev/null || true
    wait "$VDISPLAY_XVFB_PID" 2>/dev/null || true
  fi
  VDISPLAY_WM_PID= VDISPLAY_XVFB_PID=
  return 0
}

wine_start()
{
  local log=${WINE_START_LOG:-/dev/null}
  "$WINE64" "$@" >>"$log" 2>&1 </dev/null &
  echo $!
}

wait_window()
{
  local title=$1 seconds=${2:-20} id i
  for i in $(seq $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "wait_window: no window titled '$title' after ${seconds}s" >&2
  return 1
}

# focus_window TITLE [SECONDS]: activates the visible window titled TITLE (a
# pattern), waiting up to SECONDS (30) for it to show on a busy machine. The
# windows are looked up again on every attempt: Wine may replace its X window
# while it is being shown. Each window of that title is tried, since a
# program's own window can share its box's title and, disabled under the
# box, never becomes active.
focus_window()
{
  local id start=$SECONDS seconds=${2:-30}
  while [ $((SECONDS - start)) -lt "$seconds" ]; do
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
      timeout 3 xdotool windowactivate --sync "$id" >/dev/null 2>&1 && return 0
    done
    sleep 0.2
  done
  echo "focus_window: cannot activate '$1' in ${seconds}s; visible windows of that title:" \
       "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tr '\n' ' ')active:" \
       "$(xdotool getactivewindow getwindowname 2>/dev/null)" >&2
  return 1
}

# key_to_window TITLE KEY: real input (XTEST) once the window has the focus.
key_to_window()
{
  focus_window "$1" || return 1
  xdotool key "$2"
}

# dismiss_window TITLE KEY [SECONDS]: the key until the window is gone; a key
# that reached a window still being set up is sent again after 5 s. Gone
# means unseen for half a second: Wine may replace a window's X window while
# showing it.
dismiss_window()
{
  local title=$1 key=$2 seconds=${3:-20} start=$SECONDS sent=-10 unseen=0
  while [ $((SECONDS - start)) -lt "$seconds" ]; do
    if xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; then
      unseen=0
      if [ $((SECONDS - sent)) -ge 5 ]; then
        key_to_window "$title" "$key" 2>/dev/null || true
        sent=$SECONDS
      fi
    else
      unseen=$((unseen + 1))
      [ $unseen -ge 5 ] && return 0
    fi
    sleep 0.1
  done
  echo "dismiss_window: '$title' still shows after ${seconds}s" >&2
  return 1
}

# texts TITLE: the controls of the top-level window TITLE, one a line, as
# the window_text tool ($WINDOW_TEXT) prints them. Never fails: no window
# with that title prints nothing.
texts() { { "$WINE64" "$WINDOW_TEXT" "$1" 2>/dev/null </dev/null || true; } | tr -d '\r'; }

# wait_output PATTERN SECONDS COMMAND...: until the command's output matches
# PATTERN (grep), tried four times a second; prints that output. On time-out
# it tells what it read last.
wait_output()
{
  local pattern=$1 seconds=$2 out i; shift 2
  for i in $(seq $((seconds * 4))); do
    out=$("$@")
    if printf '%s\n' "$out" | grep -q -- "$pattern"; then printf '%s\n' "$out"; return 0; fi
    sleep 0.25
  done
  echo "$*: never showed '$pattern'; last: $out" >&2
  return 1
}

# wait_texts TITLE PATTERN [SECONDS]: until the texts match PATTERN; prints them.
wait_texts() { wait_output "$2" "${3:-30}" texts "$1"; }

screenshot()
{
  mkdir -p "$(dirname "$1")"
  import -window root "$1"
}

end_pid()
{
  local pid=$1 i
  kill "$pid" 2>/dev/null || return 0
  for i in $(seq 20); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  # Wine may ignore SIGTERM; the server cleans up after a killed process.
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  return 0
}

# launch VAR program args...: starts a program under Wine, puts its PID in VAR
# and remembers it, so that end_launched ends it with the test.
STARTED=()
launch()
{
  local launch_var=$1 launch_pid; shift
  launch_pid=$(wine_start "$@")
  STARTED+=("$launch_pid")
  printf -v "$launch_var" '%s' "$launch_pid"
}

# A test's EXIT trap: ends what launch started, the virtual display and the
# test's own folder $WORK.
end_launched()
{
  local pid
  for pid in "${STARTED[@]}"; do end_pid "$pid"; done
  vdisplay_stop
  [ -n "${WORK:-}" ] && rm -rf "$WORK"
  return 0
}

# CPU time in ns of a process, all its threads (schedstat: clock ticks are too
# coarse for an idle program).
_cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }

_wineserver_pid()
{
  local pid
  for pid in $(pgrep -x wineserver64 || pgrep wineserver); do
    tr '\0' '\n' </proc/"$pid"/environ 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && { echo "$pid"; return; }
  done
}

wine_cpu_seconds()
{
  local pid=$1 seconds=$2 server a b
  server=$(_wineserver_pid)
  a=$(( $(_cpu_ns "$pid") + $(_cpu_ns "$server") ))
  sleep "$seconds"
  b=$(( $(_cpu_ns "$pid") + $(_cpu_ns "$server") ))
  awk -v d=$((b - a)) 'BEGIN {printf "%.3f", d / 1e9}'
}
