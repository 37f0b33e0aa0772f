#!/usr/bin/env bash
# The information page on the virtual card: its rows for a current card of
# the panel's maker, for the oldest driver (base and boost clocks, not the
# current one) and for a card with only the legacy clock tables; screenshots
# at two window sizes. The panel runs from a copy of its folder, so the
# window size can be set in its own layout file.
set -euo pipefail
. "$SUITE_SOURCE/tests/e2e/lib.sh"
. "$SUITE_SOURCE/tests/e2e/panel.sh"

fail() { echo "FAIL: $*"; exit 1; }
# The panel shows its overclock page once it has started; a page pressed
# before then would be replaced by it.
started() { panel_wait_page 12322 30 || fail "the panel did not show its first page"; }
expect_text() { panel_wait_text "$1" "$2" 10 || fail "control $1"; }

copy=$(mktemp -d /tmp/info-e2e.XXXXXX)
cp "$SUITE_OUT/dist/Mirvale.exe" "$copy/"
cp -r "$SUITE_OUT/dist/UI" "$copy/UI"
PANEL_EXE=$copy/Mirvale.exe
mkdir -p "$SUITE_OUT/screens"
vdisplay_start
trap 'panel_stop; vdisplay_stop; rm -rf "$copy"' EXIT

set_shrink() { sed -i "s/^Shrink=[0-9]*/Shrink=$1/" "$copy/UI/Mirvale.cfg"; }

for shrink in 1280 1920; do
  set_shrink "$shrink"
  panel_start default
  started
  vgpu set gpu0.pci.subsystem 0x1E8110B0 >/dev/null
  press 12327
  panel_wait_page 12327 || fail "information page not shown"
  expect_text 12606 '^: 11\.13$'
  expect_text 12608 '^: Microsoft Windows'
  expect_text 12610 '^: NVIDIA GeForce RTX 4070 Ti$'
  expect_text 12612 '^: 10DE - 2782$'
  expect_text 12614 '^: 10B0 - 1E81 \(Dravenor\)$'
  expect_text 12616 '^: 531\.41$'
  expect_text 12618 '^: 7680$'
  expect_text 12620 '^: 2310 MHz$'
  expect_text 12622 '^: 2610 MHz$'
  expect_text 12624 '^: 10501 MHz \(21002 MHz data rate\)$'
  expect_text 12628 '^: 192-bit$'
  expect_text 12630 '^: 12288 MB$'
  expect_text 12632 '^: GDDR6X$'
  expect_text 12634 '^: 95\.04\.1F\.00\.3B$'
  expect_text 12636 '^: PCI Express x16$'
  expect_text 12619 '^Graphic base clock$'
  sleep 1
  screenshot "$SUITE_OUT/screens/info_page_$shrink.png"
  panel_stop
done

# The oldest driver: base and boost are asked for by kind in its records too.
set_shrink 1280
panel_start olddriver
started
press 12327
panel_wait_page 12327 || fail "information page not shown (olddriver)"
expect_text 12616 '^: 385\.00$'
expect_text 12620 '^: 2310 MHz$'
expect_text 12622 '^: 2610 MHz$'
panel_stop

# A card with only the legacy performance levels: the clock rows say which
# clock they show.
panel_start legacy
started
vgpu set gpu0.clock.graphics.base_khz 0 >/dev/null
vgpu set gpu0.clock.graphics.boost_khz 0 >/dev/null
press 12327
panel_wait_page 12327 || fail "information page not shown (legacy)"
expect_text 12619 '^Grahics clock$'
expect_text 12621 '^Grahics default clock$'
expect_text 12628 '^: 256-bit$'
panel_stop

# A change of the selected GPU refreshes the page; the second card's BIOS
# cannot be read, so the first card's BIOS text stays.
panel_start multi
started
vgpu set gpu1.name "Virtual Second Card" >/dev/null
press 12327
panel_wait_page 12327 || fail "information page not shown (multi)"
expect_text 12610 '^: NVIDIA GeForce RTX 4070 Ti$'
first_bios=$(panel_text 12634)
vgpu fault status ACC3DA0A -1 >/dev/null
panel_command 12640
expect_text 12610 '^: Virtual Second Card$'
[ "$(panel_text 12634)" = "$first_bios" ] || fail "BIOS row '$(panel_text 12634)', not '$first_bios'"
panel_stop
echo PASS
