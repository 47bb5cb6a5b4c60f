#!/usr/bin/env bash
# Installs what is missing, builds FenzSynth and runs the whole test suite: the optimised
# build, each fuzz target for a short fixed time, the threaded tests under ThreadSanitizer,
# and last every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
# ctest's own lines, compacted: progress in tenths, and each test that did not pass with its whole
# output (the presets print the output of failed tests); the summary as ctest prints it, and its
# exit status through pipefail. Every line is in build/<preset>/Testing/Temporary/LastTest.log.
run_ctest() {
  ctest "$@" | awk -f scripts/compact-ctest.awk
}
run_preset() {
  local preset=$1
  echo "== build and test: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  run_ctest --preset "$preset"
}

run_preset dev

if [ -f fuzz/CMakeLists.txt ]; then
  echo "== fuzz targets"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  scripts/run-fuzzers.sh build/fuzz "${FENZ_FUZZ_SECONDS:-30}"
fi

# The threaded tests again under ThreadSanitizer.
echo "== threaded tests: tsan"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
run_ctest --preset tsan -R "${FENZ_TSAN_TESTS:-MidiOut|SeqPoolsThreads|FenzLog|PlayPosition|FrontEndThreads|AudioThreads|RackThreads|QtMainThreadPoster|SoundCheck|FixedRingThreads|MidiThreads|Line6Test.SendsFromOtherThreads|NoteRules|Preparation\.|LoopWork|SingleInstance|AppQuit|JackClient|JackOutput|JackMidiService}"

# Last, so the run ends on the test runner's own summary.
run_preset asan
