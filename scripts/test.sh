#!/usr/bin/env bash
# test.sh - installs what the tests need, builds, and runs every test suite:
# the unit tests with the SQL files in the embedded Firebird engine and the
# server load test; the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer; and the 32-bit and 64-bit Windows builds with
# their unit tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh build test firebird windows
jobs=$(nproc)

run_suite() {  # run_suite NAME CMAKE-ARGS...
  local dir="build/$1"
  shift
  echo "== $dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

# Windows test programs run under Wine, in a prefix of the build's own that
# is made once and kept running while the suite runs.
run_windows_suite() {  # run_windows_suite NAME TOOLCHAIN
  local dir="build/$1"
  export WINEPREFIX="$PWD/$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$dir"
  # Wine's own services start with the first program and keep its output
  # open; start them here, under a server that stays, so that no test's
  # output is held open after it ends.
  wineboot -i >/dev/null 2>&1 </dev/null || true
  wineserver -k 2>/dev/null || true
  wineserver -p
  wineboot >/dev/null 2>&1 </dev/null || true
  local status=0
  run_suite "$1" -DCMAKE_TOOLCHAIN_FILE="$2" -DCMAKE_BUILD_TYPE=Release || status=$?
  wineserver -k || true
  unset WINEPREFIX
  return $status
}

run_suite release -DCMAKE_BUILD_TYPE=Release
run_suite sanitize -DMORVANE_SANITIZE=address,undefined
run_windows_suite win32 cmake/mingw-i686.cmake
run_windows_suite win64 cmake/mingw-x86_64.cmake
