#!/usr/bin/env bash
# Installs what is missing, builds FenzSynth and starts what exists of it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev

echo
echo "FenzSynth: the engine core is built; the application, its audio output and the"
echo "headless renderer are not written yet, so there is nothing to play."
echo "Run scripts/test.sh to exercise the engine."
