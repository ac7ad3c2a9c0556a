#!/usr/bin/env bash
# Installs what is missing (after saying what), then configures, builds and
# tests every build through its workflow preset: host, host-asan, fuzz (the
# unit tests again under clang, and a short fuzz run) and win32 (with the Wine
# suites). A few lines per build; the whole log of each is in its build tree.
#
#   ./test.sh               install what is missing, then build and test
#   ./test.sh --no-install  install nothing: list what is missing, and stop if anything is
set -euo pipefail
cd "$(dirname "$0")"
case "${1:-}" in
  --no-install) export LAUNCH_NO_INSTALL=1 ;;
  "") ;;
  *) echo "usage: ./test.sh [--no-install]" >&2; exit 64 ;;
esac
source scripts/need-packages.sh
need_packages "${LAUNCH_BUILD_PACKAGES[@]}" "${LAUNCH_WINE_PACKAGES[@]}" \
  "${LAUNCH_SIGN_PACKAGES[@]}" "${LAUNCH_FUZZ_PACKAGES[@]}"

failed=0
for preset in host host-asan fuzz win32; do
  mkdir -p "build/$preset"
  log="build/$preset/test.log"
  start=$SECONDS
  if cmake --workflow --preset "$preset" >"$log" 2>&1; then
    summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)
    echo "== $preset: ${summary:-built} ($((SECONDS - start)) s; log: $log)"
  else
    echo "== $preset: FAILED ($((SECONDS - start)) s; log: $log). Its end:"
    grep -E 'FAIL|Failed|\*\*\*|Error|error:' "$log" | tail -n 30 | sed 's/^/   /'
    tail -n 15 "$log" | sed 's/^/   /'
    failed=1
  fi
done
exit $failed
