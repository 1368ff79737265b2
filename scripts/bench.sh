#!/usr/bin/env bash
# bench.sh - runs every benchmark and writes the report: per-call cost of
# each export beside the two reference modules, containment growth up to
# 32 KB, and the cost inside the embedded engine of each Firebird version
# of firebird-versions.txt (as scripts/firebird.sh runs it) of the three
# editions beside IIF and of each module by width and character set, and on
# the newest at 1 and 8 connections through a SuperServer ("calls"); and the time of switch_to_udr.sql and its rehearsal against the
# size of the schema on the oldest and the newest version that calls legacy
# functions ("switch").  Installs what it needs.
# The reports and chart land in build/bench/results/ and, with --publish,
# in bench/results/ and docs/maintainer.md.  SITTINGS (default 3) runs the
# per-call benchmark that many times, each a process of its own (so the
# modules land at other addresses each time), and the engine benchmark as
# many times on each engine, the engines in turn; the report takes the
# fastest time of each case over all of them and shows each ratio as its
# range over the sittings, so that a difference is read against the
# spread.  BENCHMARKS
# (default "calls switch") names the ones to run.
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."
case "${1:-}" in
  "" | --publish) ;;
  *) echo "usage: [SITTINGS=N] [BENCHMARKS=\"calls switch\"] scripts/bench.sh [--publish]" >&2; exit 2 ;;
esac
sittings=${SITTINGS:-3}
read -r -a benchmarks <<<"${BENCHMARKS:-calls switch}"
for benchmark in "${benchmarks[@]}"; do
  case "$benchmark" in
    calls | switch) ;;
    *) echo "bench.sh: BENCHMARKS may name calls and switch, not '$benchmark'" >&2; exit 2 ;;
  esac
done
runs() { [[ " ${benchmarks[*]} " == *" $1 "* ]]; }
if ! [[ $sittings =~ ^[1-9][0-9]?$ ]]; then
  echo "bench.sh: SITTINGS must be a whole number from 1 to 99, not '$sittings'" >&2
  exit 2
fi

scripts/deps.sh build firebird bench root
# shellcheck source=firebird_versions.sh
. scripts/firebird_versions.sh
build=build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DMORVANE_BENCHMARKS=ON \
  -DMORVANE_REQUIRE_UDR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
mkdir -p "$build/results"

if runs calls; then
  rm -f "$build"/results/calls-*.json "$build"/results/engine-*.csv
  for sitting in $(seq 1 "$sittings"); do
    "$build/bench/bench_calls" --benchmark_min_time=0.5 \
      --benchmark_out="$build/results/calls-$sitting.json" --benchmark_out_format=json
  done
  # Several connections at once through a SuperServer of the newest engine
  # that runs every module.
  newest=$(for version in $(fb_versions); do fb_udr_only "$version" || echo "$version"; done | tail -1)
  for sitting in $(seq 1 "$sittings"); do
    for version in $(fb_versions); do
      # The engine sittings weigh the UDR module against the legacy one.
      ! fb_udr_only "$version" || continue
      connections=()
      [ "$version" != "$newest" ] || connections=(1 8)
      scripts/firebird.sh "$version" bench/engine.sh "$build" "$build/results/engine-$version-$sitting.csv" \
        "${connections[@]}"
    done
  done
  /usr/bin/python3 bench/report.py "$build/results" "$build"/results/calls-*.json \
    "$build"/results/engine-*.csv
  if [ "${1:-}" = --publish ]; then
    rm -f bench/results/engine-*.csv
    cp "$build/results/REPORT.md" "$build/results/containment.png" "$build"/results/engine-*.csv \
      bench/results/
    /usr/bin/python3 bench/report.py --readme docs/maintainer.md bench/results/REPORT.md
  fi
fi
if runs switch; then
  # The switch moves legacy declarations: on the oldest and the newest
  # version that calls legacy functions.
  legacy=$(for version in $(fb_versions); do fb_udr_only "$version" || echo "$version"; done)
  for version in $(sed -n '1p;$p' <<<"$legacy" | uniq); do
    scripts/firebird.sh "$version" bench/switch.sh "$build" "$build/results/switch-$version.csv"
  done
  # Runs of an earlier switch_to_udr.sql, kept in bench/results/, stand beside them.
  /usr/bin/python3 bench/switch_report.py "$build/results/SWITCH.md" "$build"/results/switch-*.csv \
    bench/results/before-*.csv
  if [ "${1:-}" = --publish ]; then
    cp "$build/results/SWITCH.md" "$build"/results/switch-*.csv bench/results/
    /usr/bin/python3 bench/switch_report.py --readme docs/maintainer.md bench/results/SWITCH.md
  fi
fi
