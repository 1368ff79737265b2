#!/usr/bin/env bash
# firebird.sh [--arch ARCH] VERSION COMMAND... - runs COMMAND, from the
# project root, on Firebird VERSION (a version of firebird-versions.txt),
# with that engine's isql-fb, gbak and gfix first on the PATH and
# FIREBIRD_ENGINE_DIR and FIREBIRD_SERVER naming it, so that the scripts
# that make private roots and start servers use it (and, where the engine's
# own client library took the system's place, FIREBIRD_CLIENT_DIR naming a
# folder with the system's, for client drivers; and FIREBIRD_UDR_ONLY=1
# where the table marks the version udr-only, so that the tests that call
# legacy external functions skip themselves):
#  - a version this machine's Debian release packages: the release's own
#    packages, here (scripts/deps.sh firebird installs them);
#  - a version that only other releases package: on the first of them that
#    is this machine's release or later, in a root of it
#    (debian_root.sh --project), where it is that release's own;
#  - a version from Firebird's release tarball: installed by the tarball's
#    own installer into a root of this machine's release made and cached by
#    debian_root.sh, run in a network namespace of its own.
#    FIREBIRD<major>_TARBALL names the tarball (FIREBIRD5_TARBALL,
#    FIREBIRD6_TARBALL; default: the copy in ../shared/firebird/); where
#    there is none, this says so in one line and exits with 77.
#    "firebird.sh VERSION --tarball" prints the tarball's full path.
# The project folder is bound into the roots at its own path; modules built
# here load unchanged there, as every root is of this release or a later one.
#   scripts/firebird.sh 5.0 ctest --test-dir build/release -L engine
# With --arch ARCH, an emulated architecture of the table: the embedded
# engine of Debian's ARCH packages of VERSION, from the oldest release that
# packages it, unpacked by debian_root.sh --unpacked and run by
# qemu-CPU-static (no binfmt handler is needed or registered).  COMMAND
# finds it through FIREBIRD_TOOLS, FIREBIRD_LAUNCHER (see
# tests/engine_tools.sh) and FIREBIRD_ENGINE_DIR, which is what the engine
# tests of a cross build need; FIREBIRD_EMULATED_ROOT names another such
# folder to use (a copy of it that a package was put into);
# "firebird.sh --arch ARCH VERSION --root" prints the folder's path:
#   scripts/firebird.sh --arch arm64 3.0 ctest --test-dir build/arm64 -L engine
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."
# shellcheck source=firebird_versions.sh
. scripts/firebird_versions.sh
versions=$(fb_versions | paste -sd '|')
usage() {
  echo "usage: firebird.sh [--arch ARCH] $versions COMMAND... | firebird.sh VERSION --tarball" \
    "| firebird.sh --arch ARCH VERSION --root" >&2
  exit 2
}
arch=$(fb_arches | sed -n 1p)
if [ "${1:-}" = --arch ]; then
  [ $# -ge 2 ] || usage
  arch=$2
  shift 2
  [ -n "$(fb_triplet "$arch")" ] || { echo "firebird.sh: ARCH must be one of $(fb_arches | paste -sd ' '), not '$arch'" >&2; exit 2; }
fi
[ $# -ge 2 ] || usage
version=$1
shift
if ! fb_versions | grep -qxF "$version"; then
  echo "firebird.sh: VERSION must be one of $versions, not '$version'" >&2
  exit 2
fi
host=$(fb_host_release)
tarball_name=$(fb_tarball "$version")
udr_only=$(! fb_udr_only "$version" || echo 1)

if fb_emulated "$arch"; then
  release=$(fb_packaged_by "$version" | sed -n 1p)
  [ -n "$release" ] || { echo "firebird.sh: no Debian release packages Firebird $version for $arch" >&2; exit 2; }
  scripts/deps.sh "$arch" >&2
  sysroot=${FIREBIRD_EMULATED_ROOT:-$(scripts/debian_root.sh --unpacked "$arch" \
    --packages "firebird$version-server,firebird$version-utils,libib-util" "$release")}
  case "$sysroot" in
    *[[:space:]]*) echo "firebird.sh: $sysroot: the launcher takes no blanks in the path" >&2; exit 2 ;;
  esac
  if [ "$1" = --root ]; then echo "$sysroot"; exit 0; fi
  tools=$(dirname "$(fb_debian_program "$version" isql-fb "$sysroot")")
  triplet=$(fb_triplet "$arch")
  exec /usr/bin/env FIREBIRD_TOOLS="$tools" FIREBIRD_LAUNCHER="qemu-${triplet%%-*}-static -L $sysroot" \
    FIREBIRD_ENGINE_DIR="$sysroot$(fb_engine_dir "$version" "$arch")" FIREBIRD_UDR_ONLY="$udr_only" "$@"
fi

if [ -z "$tarball_name" ]; then
  [ "$1" != --tarball ] || { echo "firebird.sh: Firebird $version comes from Debian, not a tarball" >&2; exit 2; }
  # Debian's programs of the version; the server is found on that PATH.
  settings=(FIREBIRD_ENGINE_DIR="$(fb_engine_dir "$version")" FIREBIRD_SERVER=firebird FIREBIRD_UDR_ONLY="$udr_only")
  if fb_packaged_by "$version" | grep -qx "$host"; then
    [ -d "$(fb_engine_dir "$version")" ] ||
      { echo "firebird.sh: Firebird $version is not installed (scripts/deps.sh firebird)" >&2; exit 1; }
    exec /usr/bin/env PATH="$(fb_debian_path "$version"):$PATH" "${settings[@]}" "$@"
  fi
  for release in $(fb_packaged_by "$version"); do
    if [ "$(fb_release_number "$release")" -gt "$(fb_release_number "$host")" ]; then
      exec scripts/debian_root.sh --project "$release" \
        PATH="$(fb_debian_path "$version"):/usr/local/sbin:/usr/local/bin:/sbin:/bin" "${settings[@]}" "$@"
    fi
  done
  echo "firebird.sh: no Debian release from $host on packages Firebird $version" >&2
  exit 1
fi

variable=FIREBIRD${version%%.*}_TARBALL
tarball=${!variable:-../shared/firebird/$tarball_name}
if [ ! -f "$tarball" ]; then
  echo "firebird.sh: no Firebird $version release tarball at $tarball (set $variable): the $version suites are skipped" >&2
  exit 77
fi
tarball=$(realpath "$tarball")
if [ "$1" = --tarball ]; then echo "$tarball"; exit 0; fi
engine=$(fb_engine_dir "$version")
# The installer starts the server at once; the template's namespaces end
# it.  Debian's tools are named isql-fb; the tests call that name.  The
# installer points libfbclient.so.2 at its own client library; the drivers
# find the release's in /usr/local/lib/debian-fbclient (FIREBIRD_CLIENT_DIR).
client_dir=/usr/local/lib/debian-fbclient
prepare="set -e; cd /tmp; tar -xzf '$tarball'; cd Firebird-*-linux-x64; ./install.sh -silent;
  ln -sfn $engine/bin/isql /usr/local/bin/isql-fb; cd /tmp; rm -rf Firebird-*-linux-x64
  mkdir -p $client_dir; debian=\$(dpkg -L libfbclient2 | grep -E '/libfbclient[.]so[.][0-9]+[.][0-9]' | head -n 1)
  [ -n \"\$debian\" ]; ln -sfn \$debian $client_dir/libfbclient.so.2; ln -sfn \$debian $client_dir/libfbclient.so"
exec scripts/debian_root.sh --packages "$(scripts/deps.sh --list "$host" firebird-tarball drivers)" \
  --prepare "$prepare" --key "$(sha256sum "$tarball" | cut -c1-64)" --net --bind "$PWD" \
  --bind "$(dirname "$tarball")" --cd "$PWD" "$host" \
  PATH="$engine/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin" FIREBIRD_ENGINE_DIR="$engine" \
  FIREBIRD_SERVER="$engine/bin/firebird" FIREBIRD_CLIENT_DIR="$client_dir" FIREBIRD_UDR_ONLY="$udr_only" "$@"
