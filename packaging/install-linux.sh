#!/bin/sh
# install.sh [--uninstall] [FIREBIRD_ROOT] - puts morvane's two modules into
# a Firebird server's folder (default /opt/firebird, where Firebird's own
# Linux installer puts the server): morvane.so into UDF/ (made when missing)
# and libmorvane_udr.so into plugins/udr/.  firebird.conf is left alone; the
# line that allows the legacy module is printed instead.  Safe to run again.
# With --uninstall, removes what it put there.
set -eu
unset CDPATH

usage() {
  echo "usage: install.sh [--uninstall] [FIREBIRD_ROOT]   (default FIREBIRD_ROOT: /opt/firebird)" >&2
  exit 2
}

uninstall=false
case "${1:-}" in
  --uninstall) uninstall=true; shift ;;
  -h | --help) usage ;;
  -*) echo "install.sh: unknown option $1" >&2; usage ;;
esac
[ $# -le 1 ] || usage
# An empty name (an unset variable) would otherwise mean /opt/firebird.
if [ $# -eq 1 ] && [ -z "$1" ]; then
  echo "install.sh: FIREBIRD_ROOT is empty: name the server's folder, or give none for /opt/firebird" >&2
  usage
fi
root=${1:-/opt/firebird}
here=$(cd "$(dirname "$0")" && pwd)

# A Firebird server root has its engine in plugins/: libEngine12.so (3.0),
# libEngine13.so (4.0 and later).
if [ ! -d "$root/plugins" ] || ! ls "$root"/plugins/libEngine1[0-9].so >/dev/null 2>&1; then
  echo "install.sh: $root is not a Firebird server folder (no plugins/libEngine*.so there)." >&2
  echo "Name the folder the server is installed in, e.g. install.sh /opt/firebird" >&2
  exit 1
fi
root=$(cd "$root" && pwd)
udf=$root/UDF
udr=$root/plugins/udr
# Set when this script made UDF/, so that uninstalling removes it too.
made_mark=$udf/.made-by-morvane

if $uninstall; then
  for file in "$udf/morvane.so" "$udr/libmorvane_udr.so"; do
    if [ -e "$file" ]; then
      rm -f "$file" || { echo "install.sh: cannot remove $file (run as root?)" >&2; exit 1; }
      echo "removed $file"
    fi
  done
  if [ -e "$made_mark" ]; then
    rm -f "$made_mark"
    rmdir "$udf" 2>/dev/null && echo "removed $udf" || true
  fi
  echo "Drop the functions from each database first (sql/drop.sql, sql/udr_drop.sql):"
  echo "a declaration whose module is gone fails when it is called."
  exit 0
fi

# Everything that can refuse is checked before anything is written, so
# that a refusal leaves the server's folder as it was.
refuse() {  # refuse PATH WHAT
  echo "install.sh: $1 $2: move it away, then run install.sh again" >&2
  exit 1
}
for file in "$here/UDF/morvane.so" "$here/plugins/udr/libmorvane_udr.so"; do
  [ -f "$file" ] || { echo "install.sh: $file is missing: unpack the whole tarball again" >&2; exit 1; }
done
for dir in "$udf" "$udr"; do
  if { [ -e "$dir" ] || [ -L "$dir" ]; } && [ ! -d "$dir" ]; then refuse "$dir" "is not a folder"; fi
done
for file in "$udf/morvane.so" "$udr/libmorvane_udr.so"; do
  if [ -e "$file" ] && [ ! -f "$file" ]; then refuse "$file" "is not a regular file"; fi
done
for dir in "$root/plugins" "$udr" "$udf"; do
  check=$dir
  [ -d "$check" ] || check=$(dirname "$check")
  if [ ! -w "$check" ]; then
    echo "install.sh: cannot write to $check (run as root, or as the owner of $root)" >&2
    exit 1
  fi
done

if [ ! -d "$udf" ]; then
  mkdir -m 0755 "$udf"
  : >"$made_mark"
fi
mkdir -p -m 0755 "$udr"
# Through a temporary name and a rename, so that a server that has the
# module loaded keeps its copy intact.
put() {  # put FILE DIR
  cp "$1" "$2/.$(basename "$1").new"
  chmod 0755 "$2/.$(basename "$1").new"
  mv -f "$2/.$(basename "$1").new" "$2/$(basename "$1")"
  echo "installed $2/$(basename "$1")"
}
put "$here/UDF/morvane.so" "$udf"
put "$here/plugins/udr/libmorvane_udr.so" "$udr"

conf=$root/firebird.conf
[ -e "$conf" ] && conf=$(readlink -f "$conf")
current=$(grep -E '^[[:space:]]*UdfAccess[[:space:]]*=' "$conf" 2>/dev/null | sed -n 1p || true)
cat <<TEXT

The UDR module needs no setting: declare the functions with
  $here/sql/udr_declare.sql
TEXT
# Firebird 6.0 (libEngine14.so, and to be safe any later engine) dies in
# any call of a legacy external function: no line is offered to allow one.
if ls "$root"/plugins/libEngine1[4-9].so >/dev/null 2>&1; then
  echo "This server (Firebird 6.0 or later) dies in any call of a legacy external function:"
  echo "take the UDR module only (sql/declare.sql refuses here)."
  exit 0
fi
cat <<TEXT
The legacy module loads only where $conf allows it; add this line
there (Firebird takes the first value it reads), then restart the server:

  UdfAccess = Restrict UDF

TEXT
if [ -n "$current" ]; then
  echo "It now says: $current"
else
  echo "It now has no UdfAccess line: legacy external functions are off (None) from 4.0 on."
fi
