#!/usr/bin/env bash
# bench.sh - runs every benchmark and writes the report: per-call cost of
# each export beside the two reference modules, containment growth up to
# 32 KB, and the cost inside the embedded engines of Firebird 3.0 and 4.0
# (4.0 in a Debian 13 root), by width and character set.  Installs what it
# needs.  The report and chart land in build/bench/results/ and, with
# --publish, in bench/results/ and the README.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh build firebird bench root
build=build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DMORVANE_BENCHMARKS=ON \
  -DMORVANE_REQUIRE_UDR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
mkdir -p "$build/results"

"$build/bench/bench_calls" --benchmark_min_time=0.5 \
  --benchmark_out="$build/results/calls.json" --benchmark_out_format=json
bench/engine.sh "$build" "$build/results/engine-3.0.csv"
scripts/firebird4.sh bench/engine.sh "$build" "$build/results/engine-4.0.csv"
/usr/bin/python3 bench/report.py "$build/results/calls.json" "$build/results" \
  "$build/results/engine-3.0.csv" "$build/results/engine-4.0.csv"
if [ "${1:-}" = --publish ]; then
  cp "$build/results/REPORT.md" "$build/results/containment.png" bench/results/
  /usr/bin/python3 bench/report.py --readme README.md bench/results/REPORT.md
fi
