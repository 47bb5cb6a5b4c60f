#!/usr/bin/env bash
# Times the headless renderer on the file behind the README's figure: 64 overlapping notes (each
# held 2 s, 5.3 s of audio with the tail) with the voice limit at 128, for the factory programs
# "Warm Pad" (10) and "Driven Fifths" (8). It prints the CPU time of each whole run, start-up
# included, and its share of the audio's length. With --long it also streams a ten-hour render
# and reports its peak resident memory. From the release build (no assertions). Figures vary from
# machine to machine.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release -j 3 --target fenzsynth-render >/dev/null
out=build/release/bench-render
mkdir -p "$out"
bench/make_dense_notes.py "$out/dense.mid"

render=build/release/tools/render/fenzsynth-render
"$render" -v 128 -p 10 -o "$out/dense.wav" "$out/dense.mid" 2>/dev/null >/dev/null  # warm the file cache
for program in 10 8; do
  for run in 1 2 3; do
    TIMEFORMAT="%U %S"
    cpu=$({ time "$render" -v 128 -p "$program" -o "$out/dense.wav" "$out/dense.mid" >"$out/log" 2>&1; } 2>&1)
    seconds=$(grep -o "Rendered [0-9.]* s" "$out/log" | grep -o "[0-9.]*")
    name=$(grep -o '"[^"]*"' "$out/log" | head -1)
    echo "$cpu $seconds" | awk -v p="$program" -v n="$name" -v r="$run" \
      '{ cpu = $1 + $2; printf "program %s %s, run %d: %.2f s of CPU for %.1f s of audio (%.1f %% of real time)\n", p, n, r, cpu, $3, 100 * cpu / $3 }'
  done
done

# --long: a ten-hour render (tests/fixtures/render/ten_hours.mid, 6.4 GB of RF64) streamed to the
# file, with its peak resident memory; it takes a few minutes and the file is removed after.
if [ "${1:-}" = "--long" ]; then
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "ten hours: %e s, %U s of CPU, peak resident memory %M KB" \
      "$render" --max-length 40000 -o "$out/long.wav" tests/fixtures/render/ten_hours.mid >/dev/null
  else
    time "$render" --max-length 40000 -o "$out/long.wav" tests/fixtures/render/ten_hours.mid >/dev/null
  fi
  rm -f "$out/long.wav"
fi
