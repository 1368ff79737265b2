#!/usr/bin/env bash
# tarball.sh TARBALL - checks the Linux tarball: that its modules need only
# the C library, nothing of it newer than glibc 2.17, and export only their
# entry points; then, on Firebird 5.0 installed from its release tarball by
# its own installer (scripts/firebird.sh 5.0), installs it with its own
# install.sh as a DBA would, calls all nine through both modules, and
# follows the DBA's path of its INSTALL.txt (install_tarball.sh).
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
tarball=$(realpath "$1")

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
tar -xzf "$tarball" -C "$unpacked"
dir=$(ls -d "$unpacked"/morvane-*)
status=0
for pair in UDF/morvane.so:IF_ plugins/udr/libmorvane_udr.so:firebird_udr_plugin; do
  IFS=: read -r module exports <<<"$pair"
  needed=$(objdump -p "$dir/$module" | awk '/NEEDED/ {print $2}' | sort | paste -sd ' ')
  newest=$(objdump -T "$dir/$module" | grep -oE 'GLIBC_[0-9]+\.[0-9]+(\.[0-9]+)?' | sed 's/GLIBC_//' |
    sort -uV | tail -1)
  other=$(objdump -T "$dir/$module" | grep -oE '\((GLIBCXX|CXXABI|GCC)_[^)]*\)' | sort -u | paste -sd ' ' || true)
  defined=$(nm -D --defined-only "$dir/$module" | awk '{print $3}' | grep -v "^$exports" | paste -sd ' ' || true)
  echo "$module: needs $needed; newest glibc symbol version $newest"
  case " $needed " in *" libstdc++"* | *" libgcc_s"*) echo "$module needs a C++ or GCC runtime"; status=1 ;; esac
  if [ "$(printf '%s\n' "$newest" 2.17 | sort -V | tail -1)" != 2.17 ]; then
    echo "$module needs glibc $newest, newer than 2.17"; status=1
  fi
  [ -z "$other" ] || { echo "$module needs runtime symbols: $other"; status=1; }
  [ -z "$defined" ] || { echo "$module exports more than it should: $defined"; status=1; }
done
[ $status -eq 0 ] || exit $status

FIREBIRD5_TARBALL=${FIREBIRD5_TARBALL:-} "$here/../../scripts/firebird.sh" 5.0 \
  /bin/bash "$here/install_tarball.sh" "$tarball"
