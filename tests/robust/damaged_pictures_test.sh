#!/usr/bin/env bash
# The panel with the skin's pictures missing, then with its PNGs and JPEGs
# cut short: it opens, shows every page, raises no box, and leaves the
# user's settings as the shipped skin does. Screenshots in screens/robust/.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"
. "$SUITE_SOURCE/tests/robust/damaged_skin.sh"

reference_run

if wanted missing_pictures; then
  fresh_skin
  rm -f "$ui"/*.png "$ui"/*.jpg
  damaged_run missing_pictures
fi

if wanted truncated_pictures; then
  # Half of the background pictures; the state pictures down to their header.
  fresh_skin
  for f in "$ui"/*.png "$ui"/*.jpg; do
    size=$(stat -c %s "$f")
    case $f in *_n.png | *TEST_4b.png | *.jpg) truncate -s $((size / 2)) "$f" ;; *) truncate -s 60 "$f" ;; esac
  done
  damaged_run truncated_pictures
fi
