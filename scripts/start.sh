#!/usr/bin/env bash
# Installs what is missing, builds FenzSynth and starts what exists of it: until the application
# window exists, it renders the demo phrase through the synthesizer and plays it on the default
# audio device, or says where the WAVE file is when there is no device.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev

echo
echo "FenzSynth: the application window is not written yet; playing the demo phrase through"
echo "the synthesizer (engine, instrument rack and sequencer, as the application will)."
build/dev/tools/render/fenzsynth-render --program 19 --play -o build/dev/demo.wav build/dev/resources/demo.mid
