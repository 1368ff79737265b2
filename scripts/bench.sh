#!/usr/bin/env bash
# bench.sh - runs every benchmark and writes the report: per-call cost of
# each export beside the reference module, containment growth up to 32 KB,
# and the cost inside the embedded Firebird engine.  Installs what it needs.
# The report and chart land in build/bench/results/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh build firebird bench
build=build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DMORVANE_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
mkdir -p "$build/results"

"$build/bench/bench_calls" --benchmark_min_time=0.5 \
  --benchmark_out="$build/results/calls.json" --benchmark_out_format=json
bench/engine.sh "$build" "$build/results/engine.csv"
/usr/bin/python3 bench/report.py "$build/results/calls.json" "$build/results/engine.csv" "$build/results"
