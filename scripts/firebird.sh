#!/usr/bin/env bash
# firebird.sh VERSION COMMAND... - runs COMMAND, from the project root, on
# Firebird VERSION (a version of firebird-versions.txt), with that engine's
# isql-fb, gbak and gfix first on the PATH and FIREBIRD_ENGINE_DIR and
# FIREBIRD_SERVER naming it, so that the scripts that make private roots
# and start servers use it (and, where the engine's own client library took
# the system's place, FIREBIRD_CLIENT_DIR naming a folder with the
# system's, for client drivers; and FIREBIRD_UDR_ONLY=1 where the table
# marks the version udr-only, so that the tests that call legacy external
# functions skip themselves):
#  - a version this machine's Debian release packages: the release's own
#    packages, here (scripts/deps.sh firebird installs them);
#  - a version that only other releases package: on the first of them that
#    is this machine's release or later, in a root of it (on_release.sh),
#    where it is that release's own;
#  - a version from Firebird's release tarball: installed by the tarball's
#    own installer into a root of this machine's release made and cached by
#    debian_root.sh, run in a network namespace of its own.
#    FIREBIRD<major>_TARBALL names the tarball (FIREBIRD5_TARBALL,
#    FIREBIRD6_TARBALL; default:
#    the copy in ../shared/firebird/); where there is none, this says so in
#    one line and exits with 77.  "firebird.sh VERSION --tarball" prints the
#    tarball's full path.
# The project folder is bound into the roots at its own path; modules built
# here load unchanged there, as every root is of this release or a later one.
#   scripts/firebird.sh 5.0 ctest --test-dir build/release -L engine
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."
# shellcheck source=firebird_versions.sh
. scripts/firebird_versions.sh
versions=$(fb_versions | paste -sd '|')
[ $# -ge 2 ] || { echo "usage: firebird.sh $versions COMMAND... | firebird.sh VERSION --tarball" >&2; exit 2; }
version=$1
shift
if ! fb_versions | grep -qxF "$version"; then
  echo "firebird.sh: VERSION must be one of $versions, not '$version'" >&2
  exit 2
fi
host=$(fb_host_release)
tarball_name=$(fb_tarball "$version")
udr_only=$(! fb_udr_only "$version" || echo 1)

if [ -z "$tarball_name" ]; then
  [ "$1" != --tarball ] || { echo "firebird.sh: Firebird $version comes from Debian, not a tarball" >&2; exit 2; }
  if ! fb_packaged_by "$version" | grep -qx "$host"; then
    for release in $(fb_packaged_by "$version"); do
      if [ "$(fb_release_number "$release")" -gt "$(fb_release_number "$host")" ]; then
        exec scripts/on_release.sh "$release" scripts/firebird.sh "$version" "$@"
      fi
    done
    echo "firebird.sh: no Debian release from $host on packages Firebird $version" >&2
    exit 1
  fi
  engine=$(fb_engine_dir "$version")
  [ -d "$engine" ] || { echo "firebird.sh: Firebird $version is not installed (scripts/deps.sh firebird)" >&2; exit 1; }
  # From Debian 13 on, isql-fb and firebird in /usr/bin and /usr/sbin are a
  # wrapper that resets FIREBIRD to the system's root; each version's real
  # programs are in /usr/lib/firebird/VERSION/bin.
  bin=/usr/lib/firebird/$version/bin
  if [ -x "$bin/isql-fb" ]; then
    exec /usr/bin/env PATH="$bin:$PATH" FIREBIRD_ENGINE_DIR="$engine" FIREBIRD_SERVER="$bin/firebird" \
      FIREBIRD_UDR_ONLY="$udr_only" "$@"
  fi
  exec /usr/bin/env FIREBIRD_ENGINE_DIR="$engine" FIREBIRD_SERVER=/usr/sbin/firebird FIREBIRD_UDR_ONLY="$udr_only" "$@"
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
# What the installer needs (it refuses without tommath and tomcrypt, and
# looks for a running server with ps; icu-devtools brings the release's
# ICU), then the tests' own tools, and the drivers of the driver test, which
# reach the server over TCP through the release's own client library as
# applications on that release do.
packages=libtommath1,libtomcrypt1,icu-devtools,libncurses6,procps,cmake,iproute2
packages+=,libfbclient2,php-cli,php-interbase,libdbd-firebird-perl,libqt6sql6-ibase,libsoci-firebird4.0
# The installer starts the server at once; the template's namespaces end
# it.  Debian's tools are named isql-fb; the tests call that name.  The
# installer points libfbclient.so.2 at its own client library; the drivers
# find the release's in /usr/local/lib/debian-fbclient (FIREBIRD_CLIENT_DIR).
client_dir=/usr/local/lib/debian-fbclient
prepare="set -e; cd /tmp; tar -xzf '$tarball'; cd Firebird-*-linux-x64; ./install.sh -silent;
  ln -sfn $engine/bin/isql /usr/local/bin/isql-fb; cd /tmp; rm -rf Firebird-*-linux-x64
  mkdir -p $client_dir; debian=\$(dpkg -L libfbclient2 | grep -E '/libfbclient[.]so[.][0-9]+[.][0-9]' | head -n 1)
  [ -n \"\$debian\" ]; ln -sfn \$debian $client_dir/libfbclient.so.2; ln -sfn \$debian $client_dir/libfbclient.so"
exec scripts/debian_root.sh --packages "$packages" --prepare "$prepare" \
  --key "$(sha256sum "$tarball" | cut -c1-64)" --net --bind "$PWD" --bind "$(dirname "$tarball")" \
  "$host" /usr/bin/env "PATH=$engine/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin" \
  FIREBIRD_ENGINE_DIR="$engine" FIREBIRD_SERVER="$engine/bin/firebird" FIREBIRD_CLIENT_DIR="$client_dir" \
  FIREBIRD_UDR_ONLY="$udr_only" \
  /bin/sh -c 'cd "$1" && shift && exec "$@"' sh "$PWD" "$@"
