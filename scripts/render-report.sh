#!/usr/bin/env bash
# Renders the fatal report of launch.exe as Wine draws it into docs/runtime-error.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/need-packages.sh
need_packages "${LAUNCH_BUILD_PACKAGES[@]}" "${LAUNCH_WINE_PACKAGES[@]}" xvfb xauth imagemagick x11-utils

cmake --preset win32 >/dev/null
cmake --build --preset win32 >/dev/null
xvfb-run -a -s "-screen 0 640x480x24" python3 scripts/render_report.py
