#!/usr/bin/env bash
# Installs what is missing, builds FenzSynth and runs the whole test suite: the optimised
# build, then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then
# each fuzz target for a short fixed time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
run_preset() {
  local preset=$1
  echo "== build and test: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset"
}

run_preset dev

if [ -f fuzz/CMakeLists.txt ]; then
  echo "== fuzz targets"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  scripts/run-fuzzers.sh build/fuzz "${FENZ_FUZZ_SECONDS:-30}"
fi

# Last, so the run ends on the test runner's own summary.
run_preset asan
