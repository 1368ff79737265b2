#!/usr/bin/env bash
# test.sh - installs what the tests need, builds, and runs every test suite:
# the unit tests, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh build test firebird
jobs=$(nproc)

run_suite() {  # run_suite NAME CMAKE-ARGS...
  local dir="build/$1"
  shift
  echo "== $dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite release -DCMAKE_BUILD_TYPE=Release
run_suite sanitize -DMORVANE_SANITIZE=address,undefined
