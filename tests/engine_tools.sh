# engine_tools.sh DIR - sourced by the engine tests: puts the isql-fb, gbak
# and gfix of the engine under test first on the PATH, as small launchers
# made in DIR, so that the tests call them by name on any engine:
#   FIREBIRD_TOOLS     the folder the engine's tools are in (unset: the
#                      tools on the PATH are used as they are)
#   FIREBIRD_LAUNCHER  words run before each tool, split at blanks: an
#                      emulator and its options, for an engine of another
#                      architecture
# A build for another architecture sets FIREBIRD_NEEDS_LAUNCHER: its
# modules cannot load into this machine's engine, so the tests stop unless
# a launcher is set (scripts/firebird.sh --arch sets both).
engine_tools() {
  local dir=$1 tool word words=""
  if [ -n "${FIREBIRD_NEEDS_LAUNCHER:-}" ] && [ -z "${FIREBIRD_LAUNCHER:-}" ]; then
    echo "engine_tools.sh: these modules are built for another architecture: run the tests" \
      "through its engine's launcher (FIREBIRD_LAUNCHER, FIREBIRD_TOOLS; scripts/firebird.sh --arch)" >&2
    return 1
  fi
  [ -n "${FIREBIRD_TOOLS:-}${FIREBIRD_LAUNCHER:-}" ] || return 0
  for word in ${FIREBIRD_LAUNCHER:-}; do words+="$(printf '%q ' "$word")"; done
  mkdir -p "$dir"
  for tool in isql-fb gbak gfix; do
    printf '#!/bin/sh\nexec %s%q "$@"\n' "$words" "${FIREBIRD_TOOLS:+$FIREBIRD_TOOLS/}$tool" >"$dir/$tool"
    chmod +x "$dir/$tool"
  done
  PATH="$dir:$PATH"
}
