#!/usr/bin/env bash
# test.sh - installs what the tests need, builds, and runs every suite:
#  - the unit tests, the SQL files in the embedded Firebird engine and the
#    server load test (with five client drivers binding every function's
#    parameters, on 3.0 and 5.0), on Firebird 3.0 (Debian 12's), again on 4.0 (Debian
#    13's, in a Debian 13 root made for it) and on 5.0 (Firebird's release
#    tarball, FIREBIRD5_TARBALL, installed by its installer in a Debian 12
#    root); where there is no 5.0 tarball, only the 5.0 suites are skipped;
#  - the module built as a packager builds it, against the headers of 3.0,
#    4.0 (Debian 13's firebird-dev) and 5.0 (the tarball's);
#  - the unit tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#    the concurrency test under ThreadSanitizer, the unit tests under
#    valgrind, the fuzzer for a bounded time, clang-tidy and cppcheck;
#  - the 32-bit and 64-bit Windows builds, their unit tests under Wine,
#    the UDR DLL among them driven by a host that plays the engine's side;
#  - the 64-bit ARM build, its unit tests under qemu, and its engine suites
#    in Debian's arm64 Firebird 3.0 (all of them) and 4.0 (a few) run by
#    qemu as embedded engines;
#  - the release packages, checked for what they must hold, each .deb
#    installed with apt-get into a clean root of its Debian release, and the
#    Linux tarball by its install.sh on Firebird 5.0, where both modules
#    must answer through that server and the DBA's restore, switch and
#    index build of its INSTALL.txt must work as written, and into Debian
#    11's Firebird 3.0 (glibc 2.31) and Debian 13's 4.0, where they must
#    also load into an embedded program that has only libfbclient and a
#    program that has only the C library; the arm64 .debs unpacked into
#    the arm64 engine of their release and the linux-aarch64 tarball
#    installed into the arm64 3.0 engine's folder, answering there.
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."
[ $# -eq 0 ] || { echo "usage: scripts/test.sh (it takes no options)" >&2; exit 2; }

scripts/deps.sh build test firebird windows check root package clients arm64
jobs=$(nproc)

run_suite() {  # run_suite NAME CMAKE-ARGS... [-- CTEST-ARGS...]
  local dir="build/$1"
  shift
  local cmake_args=() ctest_args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
  [ $# -gt 0 ] && shift && ctest_args=("$@")
  echo "== $dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_args[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${ctest_args[@]}"
}

# Windows test programs run under Wine, in a prefix of the build's own.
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

# Firebird 5.0's release tarball: where there is none, firebird.sh says so
# in one line, the 5.0 suites are skipped and the summary lists them.
skipped=()
firebird5=$(scripts/firebird.sh 5.0 --tarball) || firebird5=
run_suite release -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
for version in 4.0 5.0; do
  if [ $version = 5.0 ] && [ -z "$firebird5" ]; then
    skipped+=("the engine suites on Firebird 5.0")
    continue
  fi
  echo "== the engine suites on Firebird $version"
  scripts/firebird.sh "$version" ctest --test-dir build/release -L engine --output-on-failure -j "$jobs"
done

echo "== the packager's build against the headers of each Firebird"
packager_build() {  # packager_build DIR [CMAKE-ARGS...]
  local dir=$1
  shift
  rm -rf "$dir"
  cmake -S . -B "$dir" -DBUILD_TESTING=OFF -DMORVANE_REQUIRE_UDR=ON "$@" >/dev/null &&
    cmake --build "$dir" -j "$jobs" >/dev/null && echo "packager build: $dir: $(cd "$dir" && ls ./*.so)"
}
packager_build build/packager-3.0
scripts/firebird.sh 4.0 /bin/bash -c "$(declare -f packager_build); jobs=$jobs; packager_build build/packager-4.0"
if [ -n "$firebird5" ]; then
  include=build/packager-5.0-headers
  rm -rf "$include" && mkdir -p "$include"
  tar -xzOf "$firebird5" --wildcards '*/buildroot.tar.gz' | tar -xz -C "$include" ./opt/firebird/include
  packager_build build/packager-5.0 -DMORVANE_FIREBIRD_UDR_INCLUDE="$PWD/$include/opt/firebird/include"
else
  skipped+=("the packager's build against Firebird 5.0's headers")
fi
run_suite sanitize -DMORVANE_SANITIZE=address,undefined
run_suite tsan -DMORVANE_SANITIZE=thread -- -R 'threads_test|portable_runtime_test'

echo "== valgrind memcheck over the unit tests"
for program in build/release/tests/*_test; do
  valgrind -q --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    "$program" --gtest_brief=1 >"$program.valgrind.log" 2>&1 ||
    { cat "$program.valgrind.log"; echo "valgrind: $program failed"; exit 1; }
  echo "valgrind clean: $(basename "$program")"
done

echo "== fuzzing"
CC=clang CXX=clang++ run_suite fuzz -DMORVANE_FUZZ=ON -- -V | grep -E "stat::|DONE|Passed|Failed|wrong"

echo "== static analysis"
scripts/analyse.sh build/release

run_windows_suite win32 cmake/mingw-i686.cmake
run_windows_suite win64 cmake/mingw-x86_64.cmake

run_suite arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DMORVANE_REQUIRE_UDR=ON -- -LE engine
echo "== the engine suites on arm64 Firebird 3.0, emulated"
scripts/firebird_arm64.sh 3.0 ctest --test-dir build/arm64 -L engine --output-on-failure -j "$jobs"
# Emulated, a 4.0 engine takes some 20 s to start and create a database,
# and the aggregate files and the upgrade take many minutes: the operators
# and the NULL conventions through both modules, and the UDR module's
# declarations, stand for the rest there.
echo "== a few engine suites on arm64 Firebird 4.0, emulated"
scripts/firebird_arm64.sh 4.0 ctest --test-dir build/arm64 -L engine --output-on-failure -j "$jobs" \
  -R '^sql_(udr_)?(operators|nulls)$|^sql_udr_declarations$'

echo "== release packages"
scripts/package.sh >/dev/null
tests/packages/contents.sh out
for pair in deb12:bookworm deb13:trixie; do
  IFS=: read -r tag release <<<"$pair"
  deb=$(ls out/morvane_*+"$tag"_amd64.deb)
  echo "== $deb installed on Debian $release"
  tests/packages/run.sh "$deb" "$release"
done
echo "== out/morvane-*-linux-x86_64.tar.gz on Debian 11 and 13 with their own Firebird 3.0 and 4.0"
tests/packages/tarball_debian.sh out/morvane-*-linux-x86_64.tar.gz
echo "== out/morvane-*-linux-x86_64.tar.gz on Firebird 5.0 from its release tarball"
if [ -n "$firebird5" ]; then
  tests/packages/tarball.sh out/morvane-*-linux-x86_64.tar.gz
else
  skipped+=("the Linux tarball installed on Firebird 5.0")
fi
for pair in deb12:3.0 deb13:4.0; do
  IFS=: read -r tag fb <<<"$pair"
  tests/packages/arm64.sh out/morvane_*+"$tag"_arm64.deb "$fb"
done
echo "== out/morvane-*-linux-aarch64.tar.gz in the arm64 Firebird 3.0's folder"
tests/packages/tarball.sh out/morvane-*-linux-aarch64.tar.gz
echo "packages complete: $(ls out | tr '\n' ' ')"
for what in "${skipped[@]}"; do echo "skipped: $what (no Firebird 5.0 release tarball; set FIREBIRD5_TARBALL)"; done
