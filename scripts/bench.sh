#!/usr/bin/env bash
# Builds the optimised preset and runs the engine benchmark: 10 s of audio through the engine at
# raster 64 with 1, 10, 64 and 128 voices of the heaviest factory program. "core_%" is the share
# of one core the synthesizer needs (CPU time per second of audio); the goal is at most 10 % for
# 128 voices. Extra arguments go to the benchmark (for example --benchmark_filter=/128).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target fenz_bench
exec build/dev/bench/fenz_bench "$@"
