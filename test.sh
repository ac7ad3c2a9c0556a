#!/usr/bin/env bash
# Installs what is missing (after saying what), then configures, builds and
# tests every build through its workflow preset: host, host-asan, fuzz (the
# unit tests again under clang, and a short fuzz run), win32 (with the Wine
# suites) and web (launch-check in a web page, in Node and in Chromium). A
# few lines per build; the whole log of each is in its build tree.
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
  "${LAUNCH_SIGN_PACKAGES[@]}" "${LAUNCH_FUZZ_PACKAGES[@]}" "${LAUNCH_WEB_PACKAGES[@]}"

# The unit cases that passed in a preset whose unit tests run in shards, as
# gtest counts them; nothing for one that runs a CTest test a case.
unit_cases() {
  sed -n 's/^\([0-9]*: \)\{0,1\}\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\2/p' "$1" |
    awk '{ n += $1 } END { if (n) printf "; %d unit cases passed in its shards", n }'
}

failed=0
for preset in host host-asan fuzz win32 web; do
  mkdir -p "build/$preset"
  log="build/$preset/test.log"
  start=$SECONDS
  if cmake --workflow --preset "$preset" >"$log" 2>&1; then
    summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)
    echo "== $preset: ${summary:-built}$(unit_cases "$log") ($((SECONDS - start)) s; log: $log)"
  else
    echo "== $preset: FAILED ($((SECONDS - start)) s; log: $log). Its end:"
    # The tests that failed, and the unit cases among them, by name.
    # Each part of the account may find nothing: the next preset runs all the same.
    {
      sed -n '/The following tests FAILED:/,/^Errors while running/p' "$log" | sed 's/^/   /'
      grep -E '^([0-9]+: )?\[  FAILED  \] [A-Za-z_]' "$log" | sed -E 's/^([0-9]+: )?/   /' |
        sort -u | head -n 30
      grep -E 'FAIL|Failed|\*\*\*|Error|error:' "$log" | tail -n 30 | sed 's/^/   /'
      tail -n 15 "$log" | sed 's/^/   /'
    } || true
    failed=1
  fi
done
exit $failed
