#!/usr/bin/env bash
# Differential fuzzing of the settings lookup against the plain model, for as
# long as asked: ./fuzz.sh SECONDS (default 60), on every core.
set -euo pipefail
cd "$(dirname "$0")"
seconds=${1:-60}
source scripts/need-packages.sh
need_packages "${LAUNCH_BUILD_PACKAGES[@]}" "${LAUNCH_FUZZ_PACKAGES[@]}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target ini_lookup_fuzz >/dev/null
corpus=build/fuzz/fuzz-corpus
mkdir -p "$corpus"
log=build/fuzz/fuzz.log
echo "Fuzzing for $seconds s on $(nproc) cores; log in $log"
status=0
build/fuzz/ini_lookup_fuzz -fork="$(nproc)" -max_total_time="$seconds" -max_len=4096 \
  -print_final_stats=1 "$corpus" fuzz/corpus >"$log" 2>&1 || status=$?
# The fork mode's progress lines count the executions of all jobs: "#N: ...".
total=$(sed -n 's/^#\([0-9]*\):.*/\1/p' "$log" | tail -n 1)
crashes=$(find . build/fuzz -maxdepth 1 -name 'crash-*' | wc -l)
echo "Executions: $total; findings: $crashes; exit status: $status"
grep -m1 -A3 'differ' "$log" || true
exit "$status"
