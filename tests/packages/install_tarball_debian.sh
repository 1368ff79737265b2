#!/usr/bin/env bash
# install_tarball_debian.sh TARBALL - runs inside a Debian root with
# the release's own Firebird server, utilities and headers and a C
# compiler.  Builds two small C programs there, then:
#  1. checks that every symbol the modules of TARBALL import is defined by
#     the C library itself, and load_modules, linked with the C library
#     (and libdl, where dlopen lives before glibc 2.34) alone, loads each
#     module with every reference bound;
#  2. TARBALL's install.sh puts the modules into Debian's server folder,
#     the line it prints allows the legacy module, and Debian's server
#     (its firebird.conf as shipped but for that line, its SYSDBA password
#     file, reached as localhost) answers all nine through each module over
#     TCP, errors raised through the UDR module's own runtime included;
#  3. embedded_calls, linked with libfbclient alone, calls all nine through
#     each module in the embedded engine, and an error through the UDR
#     module.
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
tar -xzf "$1" -C "$work"
package=$(ls -d "$work"/morvane-*)
# shellcheck source=../../scripts/firebird_versions.sh
. "$here/../../scripts/firebird_versions.sh"
# The release's own Firebird, the newest installed (Debian 13 has 3.0 too).
fb=$(ls -d /usr/lib/"$(fb_triplet "$(fb_arches | sed -n 1p)")"/firebird/[0-9]*.[0-9]* | sort -V | sed -n '$p')
fb_version=$(basename "$fb")
glibc=$(ldd --version | sed -n '1s/.* //p')
echo "Debian $(cat /etc/debian_version), glibc $glibc," \
  "$(dpkg-query -W -f='${Package} ${Version}' "firebird$fb_version-server")"
isql=$(fb_debian_program "$fb_version" isql-fb)
server=$(fb_debian_program "$fb_version" firebird)

# The programs, and what each is linked with: nothing the modules may need.
gcc -std=c11 -O2 -Wall -Wextra -Werror "$here/load_modules.c" -o "$work/load_modules" -ldl
gcc -std=c11 -O2 -Wall -Wextra -Werror "$here/embedded_calls.c" -o "$work/embedded_calls" -lfbclient
needed() { objdump -p "$1" | awk '/NEEDED/ {print $2}' | sort | paste -sd ' '; }
status=0
for pair in load_modules:"libc.so.6 libdl.so.2|libc.so.6" embedded_calls:"libc.so.6 libfbclient.so.2"; do
  IFS=: read -r program expected <<<"$pair"
  got=$(needed "$work/$program")
  echo "$program needs: $got"
  [[ "|$expected|" == *"|$got|"* ]] || { echo "$program should need only ${expected//|/ or }"; status=1; }
done
[ $status -eq 0 ] || exit 1

# Before glibc 2.30 the loader looks a symbol up in the library its version
# record names, and the modules name libc.so.6 for all: each must be defined
# by the C library itself, none left to libpthread, libdl or librt.
symbols() {  # symbols FILE...: "NAME VERSION" of each defined, or with --imports needed, symbol
  local imports=false
  [ "$1" = --imports ] && imports=true && shift
  objdump -T "$@" | awk -v imports=$imports '
    /\(?GLIBC_[0-9.]+\)?/ && (($0 ~ /\*UND\*/) == (imports == "true")) && !(imports == "true" && $2 == "w") {
      version = $(NF - 1); gsub(/[()]/, "", version); print $NF " " version }' | sort -u
}
symbols /lib/x86_64-linux-gnu/libc.so.6 /lib64/ld-linux-x86-64.so.2 >"$work/libc.symbols"
for module in UDF/morvane.so plugins/udr/libmorvane_udr.so; do
  missing=$(symbols --imports "$package/$module" | comm -23 - "$work/libc.symbols" | paste -sd ' ')
  if [ -n "$missing" ]; then
    echo "$module needs what glibc $glibc's C library lacks: $missing"
    status=1
  else
    echo "$module: each of the $(symbols --imports "$package/$module" | wc -l) symbols it needs is in the C library itself"
  fi
done

echo "== the modules loaded by a program that has only the C library"
"$work/load_modules" "$package/UDF/morvane.so:IF_SS" \
  "$package/plugins/udr/libmorvane_udr.so:firebird_udr_plugin" | sed 's/^/  /' || status=1
[ $status -eq 0 ] || exit 1

echo "== $(basename "$package")/install.sh $fb"
"$package/install.sh" "$fb" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
sed 's/^/  /' "$work/install.log"

# shellcheck source=../server.sh
. "$here/../server.sh"
# What the DBA does with the line install.sh prints: first in firebird.conf
# (Firebird takes the first value it reads), the rest as Debian ships it,
# on port 3050 of the root's own network and a stock /etc/hosts.
conf=/etc/firebird/$fb_version/firebird.conf
{
  grep -E '^  UdfAccess = ' "$work/install.log" | sed 's/^ *//'
  cat "$conf"
} >"$work/firebird.conf"
cat "$work/firebird.conf" >"$conf"
cp "$here/debian_hosts" /etc/hosts
# SYSDBA's login from Debian's own file.
# shellcheck disable=SC1090
. "/etc/firebird/$fb_version/SYSDBA.password"
export ISC_USER ISC_PASSWORD

echo "== Debian's server"
trap stop_server EXIT
start_server "$server" "$work/server.log" 3050
echo "server: $server, reached as localhost"
data=$work/data
mkdir -p "$data"
# shellcheck source=calls.sh
. "$here/calls.sh"
call_both_modules "$isql" "localhost:$data/" "$package/sql" || status=1
call_udr_errors "$isql" "localhost:$data/udr.fdb" || status=1
stop_server
[ $status -eq 0 ] || { tail -20 "$work/server.log"; exit 1; }

echo "== the embedded engine in a program that has only libfbclient"
select=$(sed -n '/^SELECT/,/;$/p' "$here/calls.sql" | sed '$ s/;$//')
for module in legacy udr; do
  if "$work/embedded_calls" "$data/$module.fdb" "$select" >"$work/embedded.out" 2>&1 &&
     diff -u <(grep . "$here/calls.out") "$work/embedded.out"; then
    echo "$module module, embedded: all nine answer as expected"
  else
    cat "$work/embedded.out"
    echo "$module module, embedded: answers differ"
    status=1
  fi
done
if "$work/embedded_calls" "$data/udr.fdb" "SELECT NARROW_SS('a', '=', 'a', 'long', 'x') FROM RDB\$DATABASE" \
  >"$work/error.out" 2>&1; then
  cat "$work/error.out"
  echo "udr module, embedded: a value too long for the result came back"
  status=1
elif grep -q "string right truncation" "$work/error.out"; then
  echo "udr module, embedded: an error raised through its own runtime reaches the program"
else
  cat "$work/error.out"
  echo "udr module, embedded: the error did not come back as expected"
  status=1
fi
exit $status
