#!/usr/bin/env bash
# tarball.sh VERSION TARBALL - checks the Linux tarball: that its modules
# need only the C library, nothing of it newer than glibc 2.17, and export
# only their entry points; then, on Firebird VERSION installed from its
# release tarball by its own installer (scripts/firebird.sh VERSION),
# installs it with its own install.sh as a DBA would, calls all nine
# through both modules, and follows the DBA's path of its INSTALL.txt
# (install_tarball.sh).  A linux-aarch64 tarball goes instead into the
# folder of the arm64 engine of VERSION (arm64.sh).
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
version=$1
tarball=$(realpath "$2")
case "$tarball" in
  *-linux-x86_64.tar.gz) binutils="" ;;
  *-linux-aarch64.tar.gz) binutils=aarch64-linux-gnu- ;;
  *) echo "tarball.sh: $tarball is no linux-x86_64 or linux-aarch64 tarball" >&2; exit 2 ;;
esac

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
tar -xzf "$tarball" -C "$unpacked"
dir=$(ls -d "$unpacked"/morvane-*)
status=0
for pair in UDF/morvane.so:IF_ plugins/udr/libmorvane_udr.so:firebird_udr_plugin; do
  IFS=: read -r module exports <<<"$pair"
  needed=$("${binutils}objdump" -p "$dir/$module" | awk '/NEEDED/ {print $2}' | sort | paste -sd ' ')
  newest=$("${binutils}objdump" -T "$dir/$module" | grep -oE 'GLIBC_[0-9]+\.[0-9]+(\.[0-9]+)?' | sed 's/GLIBC_//' |
    sort -uV | tail -1)
  other=$("${binutils}objdump" -T "$dir/$module" | grep -oE '\((GLIBCXX|CXXABI|GCC)_[^)]*\)' | sort -u | paste -sd ' ' || true)
  defined=$("${binutils}nm" -D --defined-only "$dir/$module" | awk '{print $3}' | grep -v "^$exports" | paste -sd ' ' || true)
  echo "$module: needs $needed; newest glibc symbol version $newest"
  case " $needed " in *" libstdc++"* | *" libgcc_s"*) echo "$module needs a C++ or GCC runtime"; status=1 ;; esac
  if [ "$(printf '%s\n' "$newest" 2.17 | sort -V | tail -1)" != 2.17 ]; then
    echo "$module needs glibc $newest, newer than 2.17"; status=1
  fi
  [ -z "$other" ] || { echo "$module needs runtime symbols: $other"; status=1; }
  [ -z "$defined" ] || { echo "$module exports more than it should: $defined"; status=1; }
done
[ $status -eq 0 ] || exit $status

if [ -n "$binutils" ]; then exec "$here/arm64.sh" "$tarball" "$version"; fi
"$here/../../scripts/firebird.sh" "$version" \
  /bin/bash "$here/install_tarball.sh" "$tarball"
