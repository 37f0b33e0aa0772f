# Sourced by the damaged-skin tests after lib.sh and panel.sh: the panel from a
# folder of the test's own whose UI folder the test damages, started on the
# virtual card, toured, quit from its menu, and its stored settings compared
# with what a run with the shipped skin leaves.
#
#   fresh_skin             the program and the shipped skin into $app ($ui is its UI)
#   reference_run          settings of the user's own (Interval 5, degree F), then
#                          the shipped skin: start, quit, keep the settings
#   wanted NAME            true when DAMAGED_CASE is unset or NAME (one case per test)
#   damaged_run NAME       start with $ui as it is now, show every page (screenshots
#                          NAME.png and NAME_status.png), no more windows than
#                          the reference run, quit, the settings exactly as it left them
shots=$SUITE_OUT/screens/robust
mkdir -p "$shots"
fail() { echo "FAIL: $*"; exit 1; }

WORK=$(mktemp -d /tmp/damaged-skin.XXXXXX)
app=$WORK/app
ui=$app/UI
PANEL_EXE=$app/Mirvale.exe
_damaged_cleanup() { set +e; panel_stop; end_launched; }
vdisplay_start
trap _damaged_cleanup EXIT

wanted() { [ -z "${DAMAGED_CASE:-}" ] || [ "$DAMAGED_CASE" = "$1" ]; }

fresh_skin()
{
  rm -rf "$app"
  mkdir -p "$app"
  cp "$SUITE_OUT/dist/Mirvale.exe" "$app/"
  cp -r "$SUITE_OUT/dist/UI" "$app/UI"
}

# Top-level windows the window manager shows (each page is an owned window
# of its own); a message box makes one more.
_shown_windows()
{
  local id count=0
  for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*' || true); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' && count=$((count + 1))
  done
  echo "$count"
}

_quit_panel()
{
  local pid=$PANEL_PID i
  panel_command 12299 >/dev/null || true
  for i in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$1: Quit did not end the panel"
  PANEL_PID=
  panel_stop
}

_settings_export()
{
  "$WINE64" reg export "$APP_KEY" "$(_panel_winpath "$1")" /y >/dev/null 2>&1 ||
    fail "cannot export the settings"
}

_start_shown()
{
  panel_start default || fail "$1: the panel did not start"
  wait_window Kestrovan 30 >/dev/null || fail "$1: no main window"
  panel_wait_page 12322 30 || fail "$1: the overclock page is not shown"
}

_status_page()
{
  panel_press 12326 >/dev/null || fail "$1: status page button"
  panel_wait_page 12326 10 || fail "$1: the status page is not shown"
}

reference_windows=
reference_run()
{
  "$WINE64" reg add "$APP_KEY" /v Interval /d 5 /f >/dev/null 2>&1
  "$WINE64" reg add "$APP_KEY" /v TemperatureUnit /d 1 /f >/dev/null 2>&1
  fresh_skin
  _start_shown shipped
  _status_page shipped
  reference_windows=$(_shown_windows)
  _quit_panel shipped
  "$WINE64" reg query "$APP_KEY" 2>/dev/null | grep -qE '\\[0-9A-F]{16}' ||
    fail "the panel made no key for the card"
  _settings_export "$WORK/shipped.reg"
  echo "ok: the shipped skin: $reference_windows windows shown (${SECONDS}s)"
}

damaged_run()
{
  local what=$1 page windows
  _start_shown "$what"
  sleep 1
  screenshot "$shots/$what.png"
  for page in 12321 12324 12325 12327 12322; do
    panel_press "$page" >/dev/null || fail "$what: page button $page"
    panel_wait_page "$page" 10 || fail "$what: page $page not shown"
  done
  _status_page "$what"
  sleep 1
  screenshot "$shots/${what}_status.png"
  windows=$(_shown_windows)
  [ "$windows" -le "$reference_windows" ] ||
    fail "$what: $windows windows shown, $reference_windows with the shipped skin (a message box?)"
  _quit_panel "$what"
  _settings_export "$WORK/$what.reg"
  if ! cmp -s "$WORK/shipped.reg" "$WORK/$what.reg"; then
    diff <(iconv -f UTF-16 -t UTF-8 "$WORK/shipped.reg") <(iconv -f UTF-16 -t UTF-8 "$WORK/$what.reg") | head -20
    fail "$what: the settings changed"
  fi
  echo "ok: $what: opened, every page shown, no box, settings untouched (${SECONDS}s)"
}
