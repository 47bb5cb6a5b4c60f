#!/usr/bin/env bash
# The soak: 10 minutes of 64 voices of "Driven Fifths" through the real-time path on a private
# JACK dummy server, from the release build (no assertions). Prints xruns, late callbacks and
# resident memory at start and end; fails on an xrun or a late callback. See bench/soak.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j 3 --target fenz_bench_host fenz_bench_player >/dev/null
exec bench/soak.sh build/release
