#!/usr/bin/env bash
# The demo: builds launch.exe, lays out the sample disc from examples/, runs
# launch.exe on it under Wine and tells what happened.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/need-packages.sh
need_packages "${LAUNCH_BUILD_PACKAGES[@]}" "${LAUNCH_WINE_PACKAGES[@]}"

cmake --preset win32 >/dev/null
cmake --build --preset win32 >/dev/null
python3 scripts/demo.py
