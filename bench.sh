#!/usr/bin/env bash
# Runs the benchmarks (host, and Windows under Wine) and writes docs/performance.md.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/need-packages.sh
need_packages "${LAUNCH_BUILD_PACKAGES[@]}" "${LAUNCH_WINE_PACKAGES[@]}" libbenchmark-dev gnuplot-nox hyperfine

cmake --preset bench >/dev/null
cmake --build --preset bench --target ini_lookup_bench lookup_once launch-check >/dev/null
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target launch launch-check launch-kit launch-stamp win32_ini_bench \
  raw_read >/dev/null
python3 bench/report.py
