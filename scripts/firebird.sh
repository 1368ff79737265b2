#!/usr/bin/env bash
# firebird.sh VERSION COMMAND... - runs COMMAND, from the project root, on
# Firebird VERSION, with isql-fb, gbak and gfix on the PATH and
# FIREBIRD_ENGINE_DIR and FIREBIRD_SERVER naming that engine, so that the
# scripts that make private roots and start servers use it (and, where the
# engine's own client library took the system's place, FIREBIRD_CLIENT_DIR
# naming a folder with the system's, for client drivers):
#   3.0  Debian 12's, on this machine;
#   4.0  Debian 13's, in a Debian 13 root that debian_root.sh makes and caches;
#   5.0  Firebird's own Linux release tarball, installed by its own
#        installer into a Debian 12 root made and cached the same way, run
#        in a network namespace of its own.  FIREBIRD5_TARBALL names the
#        tarball (default: the copy in ../shared/firebird/); where there is
#        none, this says so in one line and exits with 77.
#        "firebird.sh 5.0 --tarball" prints the tarball's full path.
# 4.0's root also has Debian 13's compiler and firebird-dev, for builds
# against 4.0's headers.
# The project folder is bound into the roots at its own path; modules built
# here on Debian 12 load unchanged there.
#   scripts/firebird.sh 5.0 ctest --test-dir build/release -L engine
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: firebird.sh 3.0|4.0|5.0 COMMAND... | firebird.sh 5.0 --tarball" >&2; exit 2; }
version=$1
shift

# In each root: run from the project folder, with the engine's tools first.
inside=()
in_root() {  # in_root PATH ENGINE_DIR SERVER [CLIENT_DIR]
  inside=(/usr/bin/env "PATH=$1:/usr/bin:/bin:/usr/sbin:/sbin" FIREBIRD_ENGINE_DIR="$2"
    FIREBIRD_SERVER="$3" FIREBIRD_CLIENT_DIR="${4:-}" /bin/sh -c 'cd "$1" && shift && exec "$@"' sh "$PWD")
}

case "$version" in
  3.0)
    exec /usr/bin/env FIREBIRD_ENGINE_DIR=/usr/lib/x86_64-linux-gnu/firebird/3.0 \
      FIREBIRD_SERVER=/usr/sbin/firebird "$@"
    ;;
  4.0)
    # Debian 13's isql-fb and firebird in /usr/bin and /usr/sbin reset
    # FIREBIRD to the system root; the real binaries are in
    # /usr/lib/firebird/4.0/bin.  cmake for ctest, iproute2 for free ports.
    in_root /usr/lib/firebird/4.0/bin /usr/lib/x86_64-linux-gnu/firebird/4.0 /usr/lib/firebird/4.0/bin/firebird
    exec scripts/debian_root.sh --packages firebird4.0-server,firebird4.0-utils,libib-util,cmake,iproute2,firebird-dev,g++,make \
      --bind "$PWD" trixie "${inside[@]}" "$@"
    ;;
  5.0)
    tarball=${FIREBIRD5_TARBALL:-../shared/firebird/Firebird-5.0.4.1812-0-linux-x64.tar.gz}
    if [ ! -f "$tarball" ]; then
      echo "firebird.sh: no Firebird 5.0 release tarball at $tarball (set FIREBIRD5_TARBALL): the 5.0 suites are skipped" >&2
      exit 77
    fi
    tarball=$(realpath "$tarball")
    if [ "$1" = --tarball ]; then echo "$tarball"; exit 0; fi
    # What the installer needs (it refuses without tommath and tomcrypt, and
    # looks for a running server with ps), then the tests' own tools, and the
    # drivers of the driver test, which reach the server over TCP through
    # Debian 12's own client library as applications on Debian 12 do.
    packages=libtommath1,libtomcrypt1,libicu72,libncurses6,procps,cmake,iproute2
    packages+=,libfbclient2,php-cli,php-interbase,libdbd-firebird-perl,libqt6sql6-ibase,libsoci-firebird4.0
    # The installer starts the server at once; the template's namespaces end
    # it.  Debian's tools are named isql-fb; the tests call that name.  The
    # installer points libfbclient.so.2 at its own client library; the
    # drivers find Debian's in /usr/local/lib/debian-fbclient
    # (FIREBIRD_CLIENT_DIR).
    prepare="set -e; cd /tmp; tar -xzf '$tarball'; cd Firebird-*-linux-x64; ./install.sh -silent;
      ln -sfn /opt/firebird/bin/isql /usr/local/bin/isql-fb; cd /tmp; rm -rf Firebird-*-linux-x64
      mkdir -p /usr/local/lib/debian-fbclient; debian=\$(ls /usr/lib/x86_64-linux-gnu/libfbclient.so.3.*)
      ln -sfn \$debian /usr/local/lib/debian-fbclient/libfbclient.so.2
      ln -sfn \$debian /usr/local/lib/debian-fbclient/libfbclient.so"
    in_root /opt/firebird/bin:/usr/local/bin /opt/firebird /opt/firebird/bin/firebird /usr/local/lib/debian-fbclient
    exec scripts/debian_root.sh --packages "$packages" --prepare "$prepare" \
      --key "$(sha256sum "$tarball" | cut -c1-64)" --net --bind "$PWD" --bind "$(dirname "$tarball")" \
      bookworm "${inside[@]}" "$@"
    ;;
  *) echo "firebird.sh: VERSION must be 3.0, 4.0 or 5.0, not '$version'" >&2; exit 2 ;;
esac
