#!/usr/bin/env bash
# The benchmarks, from the release build (no assertions).
#   scripts/bench.sh [ARGS]   the engine benchmark: 10 s of audio through the engine at raster 64
#                             with 1, 10, 64 and 128 voices of the heaviest factory program. "core_%"
#                             is the share of one core the synthesizer needs (CPU time per second of
#                             audio). ARGS go to the benchmark (for example --benchmark_filter=/128).
#   scripts/bench.sh --peer   the side-by-side benchmark against amsynth on a private JACK dummy
#                             server (bench/peer.sh; installs Debian's amsynth for itself).
# Absolute figures vary from machine to machine.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
if [ "${1:-}" = "--peer" ]; then
  cmake --build --preset release -j 3 --target fenz_bench_host fenz_bench_player fenzsynth-render >/dev/null
  exec bench/peer.sh build/release
fi
cmake --build --preset release -j 3 --target fenz_bench
exec build/release/bench/fenz_bench "$@"
