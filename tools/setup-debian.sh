#!/usr/bin/env bash
# Installs the Debian packages Calvane needs to build, test and run, and only
# those that are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-webengine-dev
  qt6-svg-dev           # SVG pages (render/)
  qt6-translations-l10n # Qt's own dialogs and menus in Chinese
  zlib1g-dev            # the streams of PDF pages
  libdeflate-dev        # ...and of PNG pictures
  fonts-noto-cjk        # a CJK font whose box-drawing symbols are full width
  fonts-babelstone-han fonts-hanazono
                        # the rare ideographs GBK cannot hold, in pictures
  fonts-arphic-ukai fonts-arphic-uming fonts-cns11643-kai fonts-cns11643-sung
                        # 楷体 and 宋体 faces for a book's roles (--note-font …)
  fortunes-zh           # real Chinese text for the tests and benchmarks
  opencc                # the speed comparison in bench/
  xvfb xauth            # whole-program tests under a real X server
  xdotool               # ...which press keys in the program as a user does
  openbox               # ...and a window manager, which maximises windows
  dpkg-dev lintian file # the Debian package: built, checked, unpacked
  desktop-file-utils appstream librsvg2-bin man-db groff-base
                        # validators of the installed files; icon sizes
  poppler-utils         # the render tests read exported PDFs back
  qpdf                  # ...and a whole book's page labels
  clang clang-format libclang-rt-14-dev
                        # the second compiler, the format check, sanitizers
  hyperfine time        # the benchmark scripts in bench/
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" ||
    missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
