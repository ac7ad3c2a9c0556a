#!/usr/bin/env bash
# Renders what a user sees of the programs, as Wine draws them: launch.exe's
# fatal report into docs/runtime-error.png, and launch-check.exe started from
# Explorer into docs/launch-check-window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/need-packages.sh
need_packages "${LAUNCH_BUILD_PACKAGES[@]}" "${LAUNCH_WINE_PACKAGES[@]}" xvfb xauth imagemagick x11-utils

cmake --preset win32 >/dev/null
cmake --build --preset win32 >/dev/null
xvfb-run -a -s "-screen 0 640x480x24" python3 scripts/render_report.py
xvfb-run -a -s "-screen 0 1024x768x24" python3 scripts/render_check_window.py
