#!/usr/bin/env bash
# Installs what is missing, then configures, builds and tests every build
# through its workflow preset: host, host-asan, fuzz (the unit tests again
# under clang, and a short fuzz run) and win32 (with the Wine suites).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/need-packages.sh
need_packages "${LAUNCH_BUILD_PACKAGES[@]}" "${LAUNCH_WINE_PACKAGES[@]}" "${LAUNCH_FUZZ_PACKAGES[@]}"

for preset in host host-asan fuzz win32; do
  echo "== $preset"
  cmake --workflow --preset "$preset"
done
