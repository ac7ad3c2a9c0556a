#!/usr/bin/env bash
# Installs what is missing, then configures, builds and tests every build:
# host, host-asan, fuzz (the unit tests again under clang, and a short fuzz run)
# and win32 (with the Wine end-to-end suite).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/need-packages.sh
need_packages "${LAUNCH_BUILD_PACKAGES[@]}" "${LAUNCH_WINE_PACKAGES[@]}" "${LAUNCH_FUZZ_PACKAGES[@]}"

for preset in host host-asan fuzz win32; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
