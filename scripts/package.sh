#!/usr/bin/env bash
# package.sh - builds the release packages into out/: both DLLs (morvane.dll, morvane_udr.dll) for 32-bit
# and 64-bit Windows as .zip files (with the SQL scripts and an install
# text), one .deb for each Debian release of firebird-versions.txt, for the
# newest Firebird it packages (Debian 12: 3.0, Debian 13: 4.0), each
# holding both modules where that release's server looks and the SQL
# scripts, and a tarball for any x86-64 Linux server (Firebird's own
# /opt/firebird among them), whose modules carry their C++ runtime and need
# nothing newer than glibc 2.17.  A Linux package is built on the release it
# is for, or an older one (the tarball on the oldest): here, or in a root of
# that release (scripts/on_release.sh).  On the oldest release, the same
# .debs and tarball for 64-bit ARM (arm64, linux-aarch64), cross-built with
# its toolchain, so that they need nothing newer than it has.  A package
# whose module cannot be built stops the run.  Installs the toolchains it
# needs.
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."
[ $# -eq 0 ] || { echo "usage: scripts/package.sh (it takes no options)" >&2; exit 2; }

scripts/deps.sh build firebird package windows arm64
# shellcheck source=firebird_versions.sh
. scripts/firebird_versions.sh
rm -rf out
mkdir -p out
jobs=$(nproc)

package() {  # package BUILD-DIR CMAKE-ARGS...
  local dir=$1
  shift
  rm -rf "$dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" >/dev/null
  (cd "$dir" && cpack -B "$PWD/../../out" >/dev/null)
}
package_on() {  # package_on RELEASE BUILD-DIR CMAKE-ARGS...
  local release=$1
  shift
  scripts/on_release.sh --or-older "$release" /bin/bash -c \
    "set -e; $(declare -f package); jobs=$jobs; package $(printf '%q ' "$@")"
}

for release in $(fb_releases); do
  package_on "$release" "build/package-deb$(fb_release_number "$release")" \
    -DMORVANE_FIREBIRD_VERSION="$(fb_release_version "$release")" -DMORVANE_REQUIRE_UDR=ON
done
package_on "$(fb_releases | sed -n 1p)" build/package-linux -DMORVANE_REQUIRE_UDR=ON -DMORVANE_STATIC_RUNTIME=ON \
  -DMORVANE_LINUX_TARBALL=ON
# The same for 64-bit ARM, cross-built on the oldest release; each .deb
# depends on what the native one of its release does.
if [ "$(fb_host_release)" = "$(fb_releases | sed -n 1p)" ]; then
  arm64=(-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DMORVANE_REQUIRE_UDR=ON)
  for release in $(fb_releases); do
    tag=deb$(fb_release_number "$release")
    package "build/package-$tag-arm64" "${arm64[@]}" -DMORVANE_FIREBIRD_VERSION="$(fb_release_version "$release")" \
      -DMORVANE_DEBIAN_DEPENDS="$(dpkg-deb -f out/morvane_*+"${tag}"_amd64.deb Depends)"
  done
  package build/package-linux-arm64 "${arm64[@]}" -DMORVANE_STATIC_RUNTIME=ON -DMORVANE_LINUX_TARBALL=ON
else
  echo "package.sh: the arm64 packages are made on Debian $(fb_release_number "$(fb_releases | sed -n 1p)") only" >&2
fi
package build/package-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DMORVANE_REQUIRE_UDR=ON
package build/package-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DMORVANE_REQUIRE_UDR=ON
rm -rf out/_CPack_Packages
ls -l out
