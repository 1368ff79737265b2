#!/usr/bin/env bash
# package.sh - builds the release packages into out/: morvane.dll for
# 32-bit and 64-bit Windows as .zip files (the DLL, the SQL scripts and an
# install text), and a .deb that puts morvane.so where Debian's Firebird
# looks for external functions.  Installs the toolchains it needs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh build windows
mkdir -p out
jobs=$(nproc)

package() {  # package BUILD-DIR CMAKE-ARGS...
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" >/dev/null
  (cd "$dir" && cpack -B "$PWD/../../out" >/dev/null)
}

package build/package-linux
package build/package-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
package build/package-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
rm -rf out/_CPack_Packages
ls -l out
