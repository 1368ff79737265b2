#!/usr/bin/env bash
# analyse.sh BUILD_DIR - static analysis of src/ and include/: clang-tidy
# with the checks in .clang-tidy (on the compile commands of BUILD_DIR) and
# cppcheck; any finding fails.  Both see every file of src/, the UDR
# module's glue included.
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."
[ $# -le 1 ] || { echo "usage: scripts/analyse.sh [BUILD_DIR]" >&2; exit 2; }
build=${1:-build/release}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "analyse.sh: $build holds no compile_commands.json: configure a build there first" >&2
  exit 2
fi

clang-tidy --quiet -p "$build" src/*.cpp
# Newer cppcheck releases also report that they limited their search of
# branches, which is no finding.
cppcheck --enable=warning,style,performance,portability --std=c++20 --error-exitcode=1 \
  --inline-suppr --suppress=normalCheckLevelMaxBranches --quiet -I include -I src src include
echo "clang-tidy and cppcheck clean"
