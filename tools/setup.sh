#!/usr/bin/env bash
# Installs every prerequisite of the build and the tests on Debian 12 when
# missing. Idempotent and quick when everything is there.
set -euo pipefail

packages=(
  make cmake ninja-build git
  g++-mingw-w64-x86-64-posix          # the Windows x64 toolchain (posix threads)
  wine64 wine                         # running the programs and tests
  xvfb openbox xdotool imagemagick    # virtual display, window manager, input, screenshots
  googletest                          # GoogleTest sources, built per toolchain
  clang libclang-rt-14-dev            # sanitizers and libFuzzer
  g++ libbenchmark-dev zlib1g-dev xz-utils gzip   # native tools and benchmarks
  python3 fonts-dejavu-core
  nsis zip                            # the installer and the portable zip (make dist)
)

missing=()
for p in "${packages[@]}"; do
  case $p in \#*) continue ;; esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
  else
    SUDO=
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
