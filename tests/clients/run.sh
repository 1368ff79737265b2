#!/usr/bin/env bash
# run.sh CASES_PROGRAM DATABASE legacy|udr - the client-driver test, on a
# running server whose DATABASE has the functions of one module declared:
# the case table and the probes made by CASES_PROGRAM, bound through every
# driver installed here (PHP's PDO_Firebird, Perl's DBD::Firebird, and Qt's
# QIBASE, SOCI's Firebird backend and Free Pascal's SQLdb through the
# clients built beside CASES_PROGRAM) on UTF8 and NONE connections.  Every
# call with CAST parameters must give the reference model's answer; what
# each driver does with bare parameters (the probes) must be what
# expected_probes.tsv (and expected_probes-RELEASE.tsv for the Debian
# release's own drivers, expected_probes-VERSION.tsv for the server's
# Firebird version) records for it.  Where no driver is installed (as in
# the roots of some Firebird versions), says so and exits with 77.  With
# FIREBIRD_CLIENT_DIR set (see scripts/firebird.sh), the drivers load the
# client library from there.
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
cases_program=$1 database=$2 module=$3
built=$(dirname "$cases_program")

drivers=()
php -m 2>/dev/null | grep -x PDO_Firebird >/dev/null && drivers+=(pdo_firebird)
perl -MDBD::Firebird -e 1 2>/dev/null && drivers+=(dbd_firebird)
# A built client runs only where its driver's libraries are installed.
for client in qt_client soci_client sqldb_client; do
  [ -x "$built/$client" ] || continue
  if [ $client = qt_client ]; then
    ldd "$built/$client" | grep "not found" >/dev/null && continue
    ls /usr/lib/*/qt6/plugins/sqldrivers/libqsqlibase.so >/dev/null 2>&1 || continue
  fi
  [ $client = soci_client ] && ldd "$built/$client" | grep "not found" >/dev/null && continue
  drivers+=("$client")
done
if [ ${#drivers[@]} -eq 0 ]; then
  echo "client drivers: none installed here; not run"
  exit 77
fi

if [ -n "${FIREBIRD_CLIENT_DIR:-}" ]; then
  export LD_LIBRARY_PATH=$FIREBIRD_CLIENT_DIR
  echo "client library: $(readlink -f "$FIREBIRD_CLIENT_DIR/libfbclient.so.2")"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$cases_program" >"$scratch/cases"
"$cases_program" --probes >"$scratch/probes"
: >"$scratch/probes.out"
status=0
for charset in UTF8 NONE; do
  for driver in "${drivers[@]}"; do
    arguments=("$scratch/cases" "$scratch/probes" "$database" "$charset" "$module")
    case $driver in
      pdo_firebird) command=(php "$here/pdo.php" "${arguments[@]}") ;;
      dbd_firebird) command=(perl "$here/dbd.pl" "${arguments[@]}") ;;
      *) command=("$built/$driver" "${arguments[@]}") ;;
    esac
    "${command[@]}" >"$scratch/out" 2>&1 || status=1
    grep -v "^probe"$'\t' "$scratch/out" || true
    grep "^probe"$'\t' "$scratch/out" >>"$scratch/probes.out" || true
  done
done

# The probes, against what each driver that ran is known to do.
# A driver's answers can change with its version, and so with the Debian
# release it comes from, and with what the server tells it of the
# parameters: expected_probes-RELEASE.tsv and then expected_probes-VERSION.tsv
# (VERSION the server's, 6.0), where there are such, record that release's
# and that server's answers where they differ.
names=$(cut -f2 "$scratch/probes.out" | sort -u | tr '\n' ' ')
release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
version=$(echo "SELECT 'engine ' || rdb\$get_context('SYSTEM', 'ENGINE_VERSION') FROM RDB\$DATABASE;" |
  isql-fb -q "$database" 2>&1 | grep -oE 'engine [0-9]+[.][0-9]+' | cut -c8- || true)
overrides=$scratch/overrides
for name in "$release" "$version"; do
  [ -z "$name" ] || [ ! -f "$here/expected_probes-$name.tsv" ] || cat "$here/expected_probes-$name.tsv"
done >"$overrides"
awk -F'\t' -v module="$module" -v names=" $names" \
  '/^#/ {next} FILENAME == ARGV[1] {release[$1 FS $2 FS $3 FS $4 FS $5] = $0; next}
   index(names, " " $1 " ") && $3 == module {key = $1 FS $2 FS $3 FS $4 FS $5; print (key in release ? release[key] : $0)}' \
  "$overrides" "$here/expected_probes.tsv" | sort >"$scratch/probes.expected"
# An answer recorded as * matches any.
awk -F'\t' -v OFS='\t' 'NR == FNR { if ($6 == "*") any[$1 FS $2 FS $3 FS $4 FS $5] = 1; next }
  { $1 = $1 } ($2 FS $3 FS $4 FS $5 FS $6) in any { $7 = "*" } { print $2, $3, $4, $5, $6, $7 }' \
  "$scratch/probes.expected" "$scratch/probes.out" | sort >"$scratch/probes.got"
if diff "$scratch/probes.expected" "$scratch/probes.got" >"$scratch/probes.diff"; then
  echo "probes: $(wc -l <"$scratch/probes.got") answers to bare and CAST parameters as recorded for ${names% }"
else
  echo "probes: answers unlike those recorded in expected_probes.tsv (< recorded, > now):"
  cat "$scratch/probes.diff"
  grep -F -f <(diff "$scratch/probes.expected" "$scratch/probes.got" | sed -n 's/^[<>] //p' | cut -f1-5) \
    "$scratch/probes.out" | awk -F'\t' '$8 != "" {print "  " $2 ", " $3 ", " $5 " " $6 ": " substr($8, 1, 160)}' | sort -u
  status=1
fi
exit $status
