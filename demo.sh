#!/usr/bin/env bash
# Builds launch.exe for 32-bit Windows and says where it is.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/need-packages.sh
need_packages "${LAUNCH_BUILD_PACKAGES[@]}"

cmake --preset win32 >/dev/null
cmake --build --preset win32 >/dev/null
exe="$PWD/build/win32/launch.exe"
echo "launch.exe is built: $exe ($(stat -c %s "$exe") bytes)."
echo "Copy it next to an autorun.inf whose [autorun] section names the file to open, e.g.:"
printf '  [autorun]\n  open=setup.exe /q\n'
