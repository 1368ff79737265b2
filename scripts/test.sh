#!/usr/bin/env bash
# test.sh - installs what the tests need, builds, and runs every suite, on
# this machine's Debian release (one of firebird-versions.txt's):
#  - the unit tests, then the SQL files in the embedded Firebird engine and
#    the server load test (with five client drivers binding every
#    function's parameters) on each
#    Firebird version of firebird-versions.txt, oldest first, as
#    scripts/firebird.sh runs it: this release's own packages, or a root of
#    the later release that packages it, or the release tarball installed
#    by its installer in a root of this release; where a tarball is
#    missing, only that version's suites are skipped; on a version the
#    table marks udr-only (6.0), the suites that call legacy functions
#    skip themselves and the Linux tarball's install test calls only the
#    UDR module;
#  - the module built as a packager builds it, with the UDR host test,
#    against the headers of each version (Debian's firebird-dev of the
#    release whose own engine it is; the tarball's);
#  - the unit tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#    the concurrency test under ThreadSanitizer, the unit tests under
#    valgrind, the fuzzer for a bounded time, clang-tidy and cppcheck;
#  - the 32-bit and 64-bit Windows builds, their unit tests under Wine,
#    the UDR DLL among them driven by a host that plays the engine's side;
#  - on the oldest release only (the arm64 modules are built with its
#    toolchain), the 64-bit ARM build, its unit tests under qemu, and its
#    engine suites in Debian's arm64 Firebird 3.0 (all of them) and 4.0 (a
#    few) run by qemu as embedded engines;
#  - the release packages, checked for what they must hold and by lintian,
#    each Firebird version's .deb installed with apt-get into a clean root
#    of its Debian release beside that version's server (the newest
#    version's beside the other versions' packages too), where Debian's
#    server as shipped runs the DBA's commands of the README and
#    REFERENCE.md as written, and the
#    Linux tarball by its install.sh on each Firebird of a release tarball,
#    where both modules must answer through that server and the DBA's
#    restore, switch and index build of its INSTALL.txt must work as
#    written, and into Debian 11's Firebird 3.0 (glibc 2.31) and Debian
#    13's 4.0, where they must also load into an embedded program that has
#    only libfbclient and a program that has only the C library; on the
#    oldest release, the arm64 .debs unpacked into the arm64 engine of
#    their release and the linux-aarch64 tarball installed into the arm64
#    3.0 engine's folder, answering there.
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."
[ $# -eq 0 ] || { echo "usage: scripts/test.sh (it takes no options)" >&2; exit 2; }

scripts/deps.sh build test firebird windows check root package lintian clients arm64
# shellcheck source=firebird_versions.sh
. scripts/firebird_versions.sh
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

# A version from a release tarball: where there is none, firebird.sh says so
# in one line, its suites are skipped and the summary lists them.
skipped=()
available() {  # available VERSION: true unless its release tarball is missing
  [ -z "$(fb_tarball "$1")" ] || scripts/firebird.sh "$1" --tarball >/dev/null
}
run_suite release -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -- -LE engine
for version in $(fb_versions); do
  if ! available "$version"; then
    skipped+=("the engine suites on Firebird $version")
    continue
  fi
  echo "== the engine suites on Firebird $version"
  scripts/firebird.sh "$version" ctest --test-dir build/release -L engine --output-on-failure -j "$jobs"
done

echo "== the packager's build against the headers of each Firebird, with the UDR host test"
packager_build() {  # packager_build DIR [CMAKE-ARGS...]
  local dir=$1
  shift
  rm -rf "$dir"
  cmake -S . -B "$dir" -DMORVANE_REQUIRE_UDR=ON "$@" >/dev/null &&
    cmake --build "$dir" -j "$jobs" --target morvane morvane_udr udr_host_test >/dev/null &&
    "$dir/tests/udr_host_test" --gtest_brief=1 >"$dir/udr_host_test.log" 2>&1 &&
    echo "packager build: $dir: $(cd "$dir" && ls ./*.so | paste -sd " "), udr_host_test passed" ||
    { cat "$dir/udr_host_test.log" 2>/dev/null; echo "packager build: $dir failed"; return 1; }
}
for version in $(fb_versions); do
  dir=build/packager-$version
  if [ -z "$(fb_tarball "$version")" ]; then
    # Debian's firebird-dev of the release whose own engine this is.
    for release in $(fb_releases); do
      [ "$(fb_release_version "$release")" = "$version" ] || continue
      scripts/on_release.sh "$release" /bin/bash -c \
        "$(declare -f packager_build); jobs=$jobs; packager_build $dir"
    done
  elif available "$version"; then
    include=build/packager-$version-headers
    rm -rf "$include" && mkdir -p "$include"
    tar -xzOf "$(scripts/firebird.sh "$version" --tarball)" --wildcards '*/buildroot.tar.gz' |
      tar -xz -C "$include" ./opt/firebird/include
    packager_build "$dir" -DMORVANE_FIREBIRD_UDR_INCLUDE="$PWD/$include/opt/firebird/include"
  else
    skipped+=("the packager's build against Firebird $version's headers")
  fi
done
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

# The arm64 modules are cross-built with the oldest release's toolchain,
# so that they load on every release: built and tested there only.
arm64=false
oldest=$(fb_releases | sed -n 1p)
if [ "$(fb_host_release)" = "$oldest" ]; then
  arm64=true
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
else
  echo "== the arm64 build, its engine suites and packages run on Debian $(fb_release_number "$oldest") only"
fi

echo "== release packages"
scripts/package.sh all >/dev/null
ARCHES="amd64$($arm64 && echo " arm64")" tests/packages/contents.sh out
echo "== lintian"
lintian --fail-on error,warning out/*.deb
# Each Firebird version's package in a clean root of its release, beside
# its own server; the newest version's beside the other versions' packages.
for release in $(fb_releases); do
  tag=deb$(fb_release_number "$release")
  for version in $(fb_release_versions "$release"); do
    deb=$(ls out/firebird"$version"-morvane_*+"$tag"_amd64.deb)
    beside=()
    if [ "$version" = "$(fb_release_version "$release")" ]; then
      for other in $(fb_release_versions "$release"); do
        [ "$other" = "$version" ] || beside+=("$(ls out/firebird"$other"-morvane_*+"$tag"_amd64.deb)")
      done
    fi
    echo "== $deb installed on Debian $release${beside[*]:+, beside ${beside[*]}}"
    tests/packages/run.sh "$deb" "$release" "${beside[@]}"
  done
done
echo "== out/morvane-*-linux-x86_64.tar.gz on Debian 11 and 13 with their own Firebird 3.0 and 4.0"
tests/packages/tarball_debian.sh out/morvane-*-linux-x86_64.tar.gz
for version in $(fb_versions); do
  [ -n "$(fb_tarball "$version")" ] || continue
  echo "== out/morvane-*-linux-x86_64.tar.gz on Firebird $version from its release tarball"
  if available "$version"; then
    tests/packages/tarball.sh "$version" out/morvane-*-linux-x86_64.tar.gz
  else
    skipped+=("the Linux tarball installed on Firebird $version")
  fi
done
if $arm64; then
  for deb in out/firebird*-morvane_*_arm64.deb; do
    tests/packages/arm64.sh "$deb"
  done
  echo "== out/morvane-*-linux-aarch64.tar.gz in the arm64 Firebird 3.0's folder"
  tests/packages/tarball.sh 3.0 out/morvane-*-linux-aarch64.tar.gz
fi
echo "packages complete: $(ls out | tr '\n' ' ')"
for what in "${skipped[@]}"; do echo "skipped: $what (no release tarball; see scripts/firebird.sh)"; done
