#!/usr/bin/env bash
# Measures fenzsynth as a user meets it: the time from starting the program to its main screen
# (and what it went to: the window, the engine, the wave tables, the bank), the resident memory of
# the idle program, and the CPU the idle window takes over 10 s. Audio goes to the silent paced
# output (FENZ_AUDIO_API=null), so the engine renders all the time as it does with a sound card.
# Runs under xvfb-run when there is no display. Figures vary from machine to machine.
#   scripts/bench-app.sh [--phone]   (5 starts, the first on a fresh install)
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset dev >/dev/null
cmake --build --preset dev -j 8 --target fenzsynth >/dev/null
program=$PWD/build/dev/src/program/fenzsynth
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${FENZ_BENCH_IN_X:-}" ]; then
  exec env FENZ_BENCH_IN_X=1 xvfb-run -a "$0" "$@"
fi

dir=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$dir"' EXIT
export FENZ_DATA_DIR=$dir/data FENZ_MEDIA_DIR=$dir/media FENZ_CONFIG_DIR=$dir/config FENZ_AUDIO_API=null
log=$dir/data/KelvanePrivate/log.txt
tick=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

for run in 1 2 3 4 5; do
  [ -f "$log" ] && : >"$log"
  "$program" --midi none "$@" >"$dir/out.txt" 2>&1 &
  pid=$!
  for _ in $(seq 200); do
    grep -q 'Start-up:' "$log" 2>/dev/null && break
    sleep 0.05
  done
  line=$(grep -o 'Start-up:.*' "$log" | tail -1)
  [ -n "$line" ] || { cat "$dir/out.txt" >&2; echo "fenzsynth did not reach its main screen" >&2; exit 1; }
  what=$([ $run = 1 ] && echo "fresh install" || echo "again")
  echo "start $run ($what): ${line#Start-up: }"
  if [ $run = 5 ]; then
    sleep 2
    rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
    t0=$(cpu_ticks $pid)
    sleep 10
    t1=$(cpu_ticks $pid)
    awk -v r="$rss" 'BEGIN { printf "resident memory, idle: %.1f MB\n", r / 1024 }'
    awk -v a="$t0" -v b="$t1" -v hz="$tick" 'BEGIN { printf "CPU of the idle window over 10 s: %.2f %% of one core\n", 100 * (b - a) / hz / 10 }'
  fi
  kill -TERM $pid
  wait $pid || true
  pid=
done
