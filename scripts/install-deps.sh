#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Vokta need (root; apt-get).
# Only what is missing is installed, so a second run is quick.
set -euo pipefail
packages=(
  cmake make g++ clang clang-format libgtest-dev googletest libbenchmark-dev  # build, tests, fuzzers, layout
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64             # the Windows build
  wine wine64 fonts-wine                                           # running it on Linux
  xvfb xdotool x11-utils imagemagick fonts-ipafont-gothic          # the dialog in an X server, screenshots
  locales                                                          # a Japanese locale for Wine (the dialog's texts)
  librsvg2-bin zip python3 python3-markdown pkg-config            # pictures, the release package, checks
  python3-shapely                                                  # the area fill's outside check (bench/)
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
