#!/usr/bin/env bash
# package.sh [TARGET...] - builds release packages into out/, installing
# only the tools the named targets need:
#   deb      (the default) this machine's Debian release's packages: for
#            each Firebird version it packages (firebird-versions.txt),
#            firebird<V>-morvane with both modules where that server looks,
#            and morvane-common with the SQL scripts they share; built
#            here, in well under a minute
#   tarball  the tarball for any x86-64 Linux server (Firebird's own
#            /opt/firebird among them), whose modules carry their C++
#            runtime and need nothing newer than glibc 2.17: built on the
#            oldest Debian release, so on a newer one in a root of it
#            (scripts/debian_root.sh --project, which debootstraps it
#            once: some minutes and a few hundred MB)
#   windows  both DLLs (morvane.dll, morvane_udr.dll) for 32-bit and 64-bit
#            Windows as .zip files, with the SQL scripts and an install text
#   arm64    on the oldest release only: the .debs of every release and the
#            tarball for 64-bit ARM (arm64, linux-aarch64), cross-built with
#            its toolchain so that they need nothing newer than it has;
#            each .deb depends on what the native one of its release does,
#            so these are built too
#   all      a release's full set: the .debs of every release (each built
#            on its release or an older one, here or in a root), tarball,
#            windows, and arm64 where this is the oldest release
# A target replaces its own files in out/ and leaves the others'.  A
# package whose module cannot be built stops the run.
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."
usage() {  # the head of this file
  sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0" | sed '1s/^package.sh/usage: scripts\/package.sh/' >&2
  exit 2
}
# shellcheck source=firebird_versions.sh
. scripts/firebird_versions.sh
host=$(fb_host_release)
oldest=$(fb_releases | sed -n 1p)

# What the targets build: the .debs of these releases, and the rest; and
# the groups of scripts/deps.sh that needs.
deb_releases="" targets=() groups=(build)
for target in "${@:-deb}"; do
  case "$target" in
    deb) deb_releases+=" $host" groups+=(headers package) ;;
    tarball)
      targets+=(tarball) groups+=(headers)
      [ "$host" = "$oldest" ] || groups+=(root)
      ;;
    windows) targets+=(windows) groups+=(mingw) ;;
    arm64)
      if [ "$host" != "$oldest" ]; then
        echo "package.sh: the arm64 packages are made on Debian $(fb_release_number "$oldest") only" >&2
        exit 2
      fi
      deb_releases+=" $(fb_releases | paste -sd " ")" targets+=(arm64) groups+=(headers package aarch64)
      ;;
    all)
      deb_releases+=" $(fb_releases | paste -sd " ")" targets+=(tarball windows) groups+=(headers package mingw)
      if [ "$host" = "$oldest" ]; then
        targets+=(arm64) groups+=(aarch64)
      else
        echo "package.sh: the arm64 packages are made on Debian $(fb_release_number "$oldest") only" >&2
        groups+=(root)
      fi
      ;;
    -h | --help) usage ;;
    *) echo "package.sh: unknown target '$target'" >&2; usage ;;
  esac
done
scripts/deps.sh "${groups[@]}"
mkdir -p out
jobs=$(nproc)
# The changelog's date: the last commit's, so that the same sources make
# the same packages.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH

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
  scripts/debian_root.sh --project --or-older "$release" /bin/bash -c \
    "set -e; $(declare -f package); jobs=$jobs; export SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH; package $(printf '%q ' "$@")"
}
# The packages of one release: one for each Firebird version it packages,
# and the common one.
debs() {  # debs RELEASE
  local release=$1 tag version
  tag=deb$(fb_release_number "$release")
  rm -f out/*_*+"$tag"_amd64.deb out/*_*+"$tag"_all.deb
  for version in $(fb_release_versions "$release"); do
    package_on "$release" "build/package-$tag-$version" -DMORVANE_DEBIAN_RELEASE="$release" \
      -DMORVANE_FIREBIRD_VERSION="$version" -DMORVANE_REQUIRE_UDR=ON
  done
  package_on "$release" "build/package-$tag-common" -DMORVANE_DEBIAN_RELEASE="$release" -DMORVANE_DEBIAN_COMMON=ON
}
tarball() {  # tarball ARCH-NAME CMAKE-ARGS...
  local name=$1
  shift
  rm -f out/morvane-*-linux-"$name".tar.gz
  package_on "$oldest" "build/package-linux-$name" -DMORVANE_REQUIRE_UDR=ON -DMORVANE_STATIC_RUNTIME=ON \
    -DMORVANE_LINUX_TARBALL=ON "$@"
}

for release in $(tr ' ' '\n' <<<"$deb_releases" | awk 'NF && !seen[$0]++'); do
  debs "$release"
done
for target in $(printf '%s\n' "${targets[@]}" | awk '!seen[$0]++'); do
  case "$target" in
    tarball) tarball x86_64 ;;
    windows)
      rm -f out/morvane-*-windows-*.zip
      package build/package-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DMORVANE_REQUIRE_UDR=ON
      package build/package-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DMORVANE_REQUIRE_UDR=ON
      ;;
    arm64)
      # Cross-built here, on the oldest release; each package depends on
      # what the native one of its release and version does.
      arm64=(-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake)
      for release in $(fb_releases); do
        tag=deb$(fb_release_number "$release")
        rm -f out/*_*+"$tag"_arm64.deb
        for version in $(fb_release_versions "$release"); do
          package "build/package-$tag-$version-arm64" "${arm64[@]}" -DMORVANE_REQUIRE_UDR=ON \
            -DMORVANE_DEBIAN_RELEASE="$release" -DMORVANE_FIREBIRD_VERSION="$version" \
            -DMORVANE_DEBIAN_DEPENDS="$(dpkg-deb -f out/firebird"$version"-morvane_*+"$tag"_amd64.deb Depends)"
        done
      done
      tarball aarch64 "${arm64[@]}"
      ;;
  esac
done
rm -rf out/_CPack_Packages
ls -l out
