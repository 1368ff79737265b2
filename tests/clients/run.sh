#!/usr/bin/env bash
# run.sh CASES_PROGRAM DATABASE legacy|udr - the client-driver test, on a
# running server whose DATABASE has the functions of one module declared:
# the case table made by CASES_PROGRAM, bound through PHP's PDO_Firebird
# and Perl's DBD::Firebird on UTF8 and NONE connections.  Where neither
# driver is installed (as in the roots of other Firebird versions), says so
# and passes.
set -euo pipefail
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
cases_program=$1 database=$2 module=$3
php_ok=false perl_ok=false
php -m 2>/dev/null | grep -x PDO_Firebird >/dev/null && php_ok=true
perl -MDBD::Firebird -e 1 2>/dev/null && perl_ok=true
if ! $php_ok && ! $perl_ok; then
  echo "client drivers: neither PDO_Firebird nor DBD::Firebird is installed here; not run"
  exit 0
fi
cases=$(mktemp)
trap 'rm -f "$cases"' EXIT
"$cases_program" >"$cases"
status=0
for charset in UTF8 NONE; do
  if $php_ok; then php "$here/pdo.php" "$cases" "$database" "$charset" "$module" || status=1; fi
  if $perl_ok; then perl "$here/dbd.pl" "$cases" "$database" "$charset" "$module" || status=1; fi
done
exit $status
