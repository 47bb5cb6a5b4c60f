#!/usr/bin/env bash
# Installs what is missing, builds FenzSynth and starts it: the fenzsynth window on the desktop.
# Where there is no display it says so and plays the demo phrase headless through the synthesizer
# instead (on the default audio device, or into a WAVE file when there is none). Arguments go to
# fenzsynth: a patch file or fenzmidi: URL to open, --phone, --midi alsa|jack|none.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/dev/src/program/fenzsynth "$@"
fi

echo "FenzSynth: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set); playing the demo phrase headless instead."
build/dev/tools/render/fenzsynth-render --program 19 --play -o build/dev/demo.wav build/dev/resources/demo.mid
