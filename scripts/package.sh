#!/usr/bin/env bash
# package.sh - builds the release packages into out/: morvane.dll for
# 32-bit and 64-bit Windows as .zip files (the DLL, the SQL scripts and an
# install text), and one .deb for each Debian release, Debian 12 with
# Firebird 3.0 and Debian 13 with Firebird 4.0, each holding both modules
# where that release's server looks and the SQL scripts, and a tarball for
# any x86-64 Linux server (Firebird's own /opt/firebird among them), whose
# modules carry their C++ runtime and need nothing newer than glibc 2.17;
# then the same .debs and tarball for 64-bit ARM (arm64, linux-aarch64),
# cross-built.  A package whose module cannot be built stops the run.  Installs the toolchains it needs.
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."
[ $# -eq 0 ] || { echo "usage: scripts/package.sh (it takes no options)" >&2; exit 2; }

scripts/deps.sh build firebird package windows arm64
rm -rf out
mkdir -p out
jobs=$(nproc)

package() {  # package BUILD-DIR CMAKE-ARGS...
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" >/dev/null
  (cd "$dir" && cpack -B "$PWD/../../out" >/dev/null)
}

package build/package-deb12 -DMORVANE_FIREBIRD_VERSION=3.0 -DMORVANE_REQUIRE_UDR=ON
package build/package-deb13 -DMORVANE_FIREBIRD_VERSION=4.0 -DMORVANE_REQUIRE_UDR=ON
package build/package-linux -DMORVANE_REQUIRE_UDR=ON -DMORVANE_STATIC_RUNTIME=ON -DMORVANE_LINUX_TARBALL=ON
# The same three for 64-bit ARM, cross-built; each .deb depends on what the
# native one of its release does.
arm64=(-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DMORVANE_REQUIRE_UDR=ON)
for pair in deb12:3.0 deb13:4.0; do
  IFS=: read -r tag fb <<<"$pair"
  package "build/package-$tag-arm64" "${arm64[@]}" -DMORVANE_FIREBIRD_VERSION="$fb" \
    -DMORVANE_DEBIAN_DEPENDS="$(dpkg-deb -f out/morvane_*+"${tag}"_amd64.deb Depends)"
done
package build/package-linux-arm64 "${arm64[@]}" -DMORVANE_STATIC_RUNTIME=ON -DMORVANE_LINUX_TARBALL=ON
package build/package-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DMORVANE_REQUIRE_UDR=ON
package build/package-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DMORVANE_REQUIRE_UDR=ON
rm -rf out/_CPack_Packages
ls -l out
