#!/usr/bin/env bash
# test.sh [STAGE] - installs what a stage of the tests needs, builds, and
# runs its suites, on this machine's Debian release (one of
# firebird-versions.txt's).  With no STAGE, or all, every stage below, in
# this order, after installing what all of them need:
#   unit      the unit tests (build/release)
#   engine [VERSION]
#             the SQL files in the embedded Firebird engine and the server
#             load test (with five client drivers binding every function's
#             parameters) on each Firebird version of firebird-versions.txt,
#             oldest first, or on VERSION alone, as scripts/firebird.sh runs
#             it: this release's own packages, or a root of the later
#             release that packages it, or the release tarball installed by
#             its installer in a root of this release; where a tarball is
#             missing, only that version's suites are skipped; on a version
#             the table marks udr-only (6.0), the suites that call legacy
#             functions skip themselves.  A later version restores the
#             oldest one's backups in its upgrade tests: VERSION alone runs
#             the oldest version's upgrade test first;
#   packager  the module built as a packager builds it, with the UDR host
#             test, against the headers of each version (Debian's
#             firebird-dev of the release whose own engine it is; the
#             tarball's);
#   check     the unit tests under AddressSanitizer and
#             UndefinedBehaviorSanitizer, the concurrency test under
#             ThreadSanitizer, the unit tests under valgrind, the fuzzer for
#             a bounded time, clang-tidy and cppcheck;
#   windows   the 32-bit and 64-bit Windows builds, their unit tests under
#             Wine, the UDR DLL among them driven by a host that plays the
#             engine's side;
#   arm64     on the oldest release only (the arm64 modules are built with
#             its toolchain), the 64-bit ARM build, its unit tests under
#             qemu, and its engine suites in Debian's arm64 Firebird of
#             each version Debian packages (all of them on the oldest
#             version, a few on the others) run by qemu as embedded engines;
#   packages  the release packages, checked for what they must hold and by
#             lintian, each Firebird version's .deb installed with apt-get
#             into a clean root of its Debian release beside that version's
#             server (the newest version's beside the other versions'
#             packages too), where Debian's server as shipped runs the DBA's
#             commands of the README and docs/upgrade.md as written, and the
#             Linux tarball by its install.sh on each Firebird of a release
#             tarball (calling only the UDR module on a udr-only one), where
#             both modules must answer through that server and the DBA's
#             restore, switch and index build of its INSTALL.txt must work
#             as written, and into
#             the older releases' Firebird (Debian 11's 3.0, glibc 2.31)
#             and the newest release's (Debian 13's 4.0),
#             where they must also load into an embedded program that has
#             only libfbclient and a program that has only the C library; on
#             the oldest release, the arm64 .debs unpacked into the arm64
#             engine of their release and the linux-aarch64 tarball
#             installed into the oldest version's arm64 engine's folder,
#             answering there.
# The edit-build-test loop needs none of this: see the README.
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."
# shellcheck source=firebird_versions.sh
. scripts/firebird_versions.sh
stages="unit engine packager check windows arm64 packages"
usage() {
  echo "usage: scripts/test.sh [all | ${stages// / | }]" \
    "(engine takes a VERSION too: $(fb_versions | paste -sd ' '))" >&2
  exit 2
}
stage=${1:-all}
only_version=
case "$stage" in
  engine)
    [ $# -le 2 ] || usage
    only_version=${2:-}
    [ -z "$only_version" ] || fb_versions | grep -qxF "$only_version" || usage
    ;;
  all | unit | packager | check | windows | arm64 | packages) [ $# -le 1 ] || usage ;;
  *) usage ;;
esac
jobs=$(nproc)
oldest=$(fb_releases | sed -n 1p)
oldest_version=$(fb_versions | sed -n 1p)

build_suite() {  # build_suite NAME CMAKE-ARGS...
  local dir="build/$1"
  shift
  echo "== $dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
run_suite() {  # run_suite NAME CMAKE-ARGS... [-- CTEST-ARGS...]
  local name=$1
  shift
  local cmake_args=() ctest_args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
  [ $# -gt 0 ] && shift && ctest_args=("$@")
  build_suite "$name" "${cmake_args[@]}"
  ctest --test-dir "build/$name" --output-on-failure -j "$jobs" "${ctest_args[@]}"
}
# build/release, which several stages use, built once per run.
release_built=false
release_build() {
  $release_built || build_suite release -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  release_built=true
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

stage_unit() {
  scripts/deps.sh build test headers
  release_build
  ctest --test-dir build/release --output-on-failure -j "$jobs" -LE engine
}

stage_engine() {
  scripts/deps.sh build test firebird root clients
  release_build
  # A later version's upgrade tests restore the backups the oldest
  # version's leaves in build/release/tests/upgrade: run alone, it has
  # that one run first.
  if [ -n "$only_version" ] && [ "$only_version" != "$oldest_version" ] && available "$only_version"; then
    echo "== the upgrade test on Firebird $oldest_version, whose backups Firebird $only_version restores"
    scripts/firebird.sh "$oldest_version" ctest --test-dir build/release -R '^upgrade_to_udr$' --output-on-failure
  fi
  for version in ${only_version:-$(fb_versions)}; do
    if ! available "$version"; then
      skipped+=("the engine suites on Firebird $version")
      continue
    fi
    echo "== the engine suites on Firebird $version"
    scripts/firebird.sh "$version" ctest --test-dir build/release -L engine --output-on-failure -j "$jobs"
  done
}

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
stage_packager() {
  scripts/deps.sh build test headers root
  echo "== the packager's build against the headers of each Firebird, with the UDR host test"
  local version dir release include
  for version in $(fb_versions); do
    dir=build/packager-$version
    if [ -z "$(fb_tarball "$version")" ]; then
      # Debian's firebird-dev of the release whose own engine this is.
      for release in $(fb_releases); do
        [ "$(fb_release_version "$release")" = "$version" ] || continue
        scripts/debian_root.sh --project "$release" /bin/bash -c \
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
}

stage_check() {
  scripts/deps.sh build test headers check
  run_suite sanitize -DMORVANE_SANITIZE=address,undefined
  run_suite tsan -DMORVANE_SANITIZE=thread -- -R 'threads_test|portable_runtime_test'

  release_build
  echo "== valgrind memcheck over the unit tests"
  local program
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
}

stage_windows() {
  scripts/deps.sh build windows
  run_windows_suite win32 cmake/mingw-i686.cmake
  run_windows_suite win64 cmake/mingw-x86_64.cmake
}

# The modules of an emulated architecture are cross-built with the oldest
# release's toolchain, so that they load on every release: built and tested
# there only, in Debian's packaged engines of that architecture.
oldest_release=false
[ "$(fb_host_release)" != "$oldest" ] || oldest_release=true
emulated=()
for arch in $(fb_arches); do ! fb_emulated "$arch" || emulated+=("$arch"); done
debian_versions=$(for version in $(fb_versions); do [ -z "$(fb_packaged_by "$version")" ] || echo "$version"; done)
stage_arm64() {
  if ! $oldest_release; then
    echo "== the ${emulated[*]} build, its engine suites and packages run on Debian $(fb_release_number "$oldest") only"
    return 0
  fi
  local arch version
  for arch in "${emulated[@]}"; do
    scripts/deps.sh build test headers "$arch" root
    run_suite "$arch" -DCMAKE_TOOLCHAIN_FILE="cmake/$(fb_triplet "$arch").cmake" \
      -DMORVANE_REQUIRE_UDR=ON -- -LE engine
    # Emulated, an engine later than the oldest takes some 20 s to start
    # and create a database, and the aggregate files and the upgrade take
    # many minutes: the operators and the NULL conventions through both
    # modules, and the UDR module's declarations, stand for the rest there.
    # qemu-user has been seen to crash the emulated engine's isql now and
    # then (glibc's "corrupted unsorted chunks" in a run that passed on
    # its own, and on the same suites natively, under the sanitizers and
    # valgrind): a suite that fails emulated is run once more, and a
    # second failure fails.
    for version in $debian_versions; do
      if [ "$version" = "$oldest_version" ]; then
        echo "== the engine suites on $arch Firebird $version, emulated"
        scripts/firebird.sh --arch "$arch" "$version" ctest --test-dir "build/$arch" -L engine --output-on-failure \
          -j "$jobs" --repeat until-pass:2
      else
        echo "== a few engine suites on $arch Firebird $version, emulated"
        scripts/firebird.sh --arch "$arch" "$version" ctest --test-dir "build/$arch" -L engine --output-on-failure \
          -j "$jobs" --repeat until-pass:2 -R '^sql_(udr_)?(operators|nulls)$|^sql_udr_declarations$'
      fi
    done
  done
}

stage_packages() {
  scripts/deps.sh build headers root package lintian
  echo "== release packages"
  scripts/package.sh all >/dev/null
  ARCHES="$(fb_arches | sed -n 1p)$($oldest_release && printf ' %s' "${emulated[@]}")" tests/packages/contents.sh out
  echo "== lintian"
  lintian --fail-on error,warning out/*.deb
  # Each Firebird version's package in a clean root of its release, beside
  # its own server; the newest version's beside the other versions' packages.
  local release tag version deb beside other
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
  echo "== out/morvane-*-linux-x86_64.tar.gz on the older and the newest Debian with their own Firebird"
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
  if $oldest_release; then
    for deb in out/firebird*-morvane_*_arm64.deb; do
      tests/packages/arm64.sh "$deb"
    done
    echo "== out/morvane-*-linux-aarch64.tar.gz in the arm64 Firebird $oldest_version's folder"
    tests/packages/tarball.sh "$oldest_version" out/morvane-*-linux-aarch64.tar.gz
  fi
  echo "packages complete: $(ls out | tr '\n' ' ')"
}

if [ "$stage" = all ]; then
  scripts/deps.sh build test firebird windows check root package lintian clients arm64
  for each in $stages; do "stage_$each"; done
else
  "stage_$stage"
fi
for what in "${skipped[@]}"; do echo "skipped: $what (no release tarball; see scripts/firebird.sh)"; done
