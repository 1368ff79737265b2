#!/usr/bin/env bash
# arm64.sh DEB | TARBALL VERSION - puts an arm64 release package into a
# copy of the arm64 Firebird of its version (scripts/firebird.sh --arch
# arm64: that of the oldest release that packages it) as a DBA would on an
# ARM server:
# a firebird<V>-morvane .deb unpacked with dpkg -x together with the
# morvane-common beside it, the linux-aarch64 tarball installed into the
# engine's folder by its own install.sh; allows
# the legacy module (the tarball: with the line its install.sh prints);
# then, in that embedded arm64 engine run by qemu, declares the functions
# with the package's scripts and calls all nine through each module, and
# for the tarball raises errors through the runtime linked into its UDR
# module.
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
if [ "${1:-}" = --inside ]; then
  # Run by firebird.sh --arch on the copy: the engine's tools and folder.
  work=$2 sql_dir=$3 tarball=$4
  # shellcheck source=../engine_tools.sh
  . "$here/../engine_tools.sh"
  engine_tools "$work/tools"
  export FIREBIRD=$FIREBIRD_ENGINE_DIR FIREBIRD_LOCK=$work/lock FIREBIRD_TMP=$work/tmp ISC_USER=SYSDBA
  mkdir -p "$FIREBIRD_LOCK" "$FIREBIRD_TMP" "$work/data"
  # shellcheck source=calls.sh
  . "$here/calls.sh"
  status=0
  call_both_modules isql-fb "$work/data/" "$sql_dir" || status=1
  if [ "$tarball" = yes ]; then call_udr_errors isql-fb "$work/data/udr.fdb" || status=1; fi
  exit $status
fi
# shellcheck source=../../scripts/firebird_versions.sh
. "$project/scripts/firebird_versions.sh"
usage() { echo "usage: arm64.sh DEB | TARBALL $(fb_versions | paste -sd '|')" >&2; exit 2; }
[ $# -ge 1 ] || usage
package=$(realpath "$1")
case "$package" in
  *.deb) [ $# -eq 1 ] || usage; version=$(dpkg-deb -f "$package" Package | sed -E 's/^firebird(.*)-morvane$/\1/') ;;
  *) [ $# -eq 2 ] || usage; version=$2 ;;
esac
arch=arm64
sysroot=$("$project/scripts/firebird.sh" --arch "$arch" "$version" --root)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Hard links where the disk allows: the package only adds files, and the
# one file changed here (firebird.conf) is replaced, never written through.
cp -al "$sysroot" "$work/root" 2>/dev/null || cp -a "$sysroot" "$work/root"
fb=$work/root$(fb_engine_dir "$version" "$arch")
case "$package" in
  *.deb)
    common=$(ls "$(dirname "$package")"/morvane-common_*+"$(dpkg-deb -f "$package" Version | sed 's/.*+//')"_all.deb)
    echo "== dpkg -x $(basename "$package") $(basename "$common") into the arm64 Firebird $version"
    dpkg -x "$package" "$work/root"
    dpkg -x "$common" "$work/root"
    sql_dir=$work/root/usr/share/morvane/sql
    line="UdfAccess = Restrict UDF"
    tarball=no
    ;;
  *.tar.gz)
    tar -xzf "$package" -C "$work"
    unpacked=$(ls -d "$work"/morvane-*)
    echo "== $(basename "$unpacked")/install.sh into the arm64 Firebird $version's folder"
    "$unpacked/install.sh" "$fb" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
    sed "s|$work|WORK|g; s/^/  /" "$work/install.log"
    line=$(grep -E '^  UdfAccess = ' "$work/install.log" | sed 's/^ *//')
    sql_dir=$unpacked/sql
    tarball=yes
    ;;
  *) echo "arm64.sh: $package is neither a .deb nor a .tar.gz" >&2; exit 2 ;;
esac
for module in UDF/morvane.so plugins/udr/libmorvane_udr.so; do
  file "$fb/$module" | grep -q "ARM aarch64" || { echo "no $arch module at $fb/$module"; exit 1; }
done
# What a DBA sets, first in firebird.conf: Firebird takes the first value
# it reads for a setting.  The engine takes a relative UDF folder against
# its built-in one, /usr/lib/TRIPLET/firebird/VERSION/UDF, and
# qemu does not carry the path of the engine's access check on a module
# (faccessat) into the copy: here that same folder is named by its path
# on this machine.
[ "$line" = "UdfAccess = Restrict UDF" ] || { echo "unexpected setting: $line"; exit 1; }
line="UdfAccess = Restrict $fb/UDF"
{ echo "$line"; cat "$fb/firebird.conf"; } >"$work/firebird.conf"
rm -f "$fb/firebird.conf"
mv "$work/firebird.conf" "$fb/firebird.conf"
FIREBIRD_EMULATED_ROOT=$work/root "$project/scripts/firebird.sh" --arch "$arch" "$version" \
  /bin/bash "$here/arm64.sh" --inside "$work" "$sql_dir" "$tarball"
