#!/usr/bin/env bash
# calls_legacy.sh COMMAND... - runs COMMAND, an engine test that calls
# legacy external functions, unless the engine under test is one they must
# not be called on (FIREBIRD_UDR_ONLY, set by scripts/firebird.sh for a
# version firebird-versions.txt marks udr-only): there it says so and exits
# with 77, which ctest reports as skipped.
set -euo pipefail
if [ -n "${FIREBIRD_UDR_ONLY:-}" ]; then
  echo "skipped: legacy external functions are not called on this engine (udr-only in firebird-versions.txt)"
  exit 77
fi
exec "$@"
