#!/usr/bin/env bash
# The side-by-side benchmark (run by scripts/bench.sh --peer): FenzSynth's real-time path and
# amsynth (Debian's package, its initial sound, polyphony 128) on one private JACK dummy server
# (44,100 Hz, period 256), both played the same MIDI files at once from the benchmark's own JACK
# client: 8, 32, 64 and 128 notes struck every 2 s. FenzSynth runs as fenz_bench_host (the
# application's audio manager, rack and MIDI handler, no window) with its sounding-voice limit
# raised to 128, once with "Driven Fifths" and once with "Acid Line" (oscillator 1 alone, no ring
# or noise). It reads each process's CPU time over each file, fits the cost per added voice, and
# prints it with the ratio to amsynth. The same files then play into FenzSynth alone, each followed
# by the offline renderer on it, for the real-time path's cost beside the renderer's like for like.
# Absolute figures vary from machine to machine; the ratios are what to compare.
#   bench/peer.sh BUILD_DIR   (FENZ_PEER_REPS repetitions, default 3; FENZ_PEER_SECONDS a file, default 10)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
reps=${FENZ_PEER_REPS:-3}
seconds=${FENZ_PEER_SECONDS:-10}
notes="8 32 64 128"
programs="8 2"
# shellcheck source=bench/jack-session.sh
. "$here/jack-session.sh"

if ! command -v amsynth >/dev/null; then
  echo "The side-by-side benchmark measures amsynth, Debian's package; installing it for the benchmark only:"
  echo "  apt-get install amsynth"
  apt-get install -y amsynth >/dev/null || { apt-get update >/dev/null && apt-get install -y amsynth >/dev/null; }
fi
command -v jackd >/dev/null || { echo "jackd is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  jack_session_stop
  if [ -n "${FENZ_BENCH_KEEP:-}" ]; then echo "measurements and logs kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
jack_session_start "$work"

for n in $notes; do "$here/make_chord_notes.py" "$n" "$seconds" "$work/n$n.mid"; done
results=$work/results.tsv
: >"$results"

fenz_port="fenz-bench-host:FenzSynth MIDI InPort"
am_port="fenz-peer-amsynth:midi_in"
for program in $programs; do
  mkdir -p "$work/am$program/.local/share/amsynth" "$work/am$program/.config"
  HOME=$work/am$program amsynth -x -a jack -m jack -p 128 -r 44100 -n fenz-peer-amsynth >"$work/am$program.log" 2>&1 &
  am=$!
  pids+=("$am")
  "$build/bench/fenz_bench_host" --bench-voices --program "$program" --stats "$work/stats$program" >"$work/host$program.log" 2>&1 &
  fz=$!
  pids+=("$fz")
  wait_for_port "$am_port"
  wait_for_port "$fenz_port"
  wait_for_host "$work/host$program.log" || exit 1
  sleep 2
  name=$(grep '^fenz_bench_host:' "$work/host$program.log" | grep -o '"[^"]*"' | head -1)

  # Idle: both running, nothing played.
  a0=$(cpu_ns $am) f0=$(cpu_ns $fz) t0=$(now_ns)
  sleep 10
  a1=$(cpu_ns $am) f1=$(cpu_ns $fz) t1=$(now_ns)
  printf 'amsynth\t%s\tidle\t0\t%s\n' "$program" "$(echo "$a0 $a1 $t0 $t1" | awk '{ print 100 * ($2 - $1) / ($4 - $3) }')" >>"$results"
  printf 'fenz\t%s\tidle\t0\t%s\n' "$program" "$(echo "$f0 $f1 $t0 $t1" | awk '{ print 100 * ($2 - $1) / ($4 - $3) }')" >>"$results"

  for rep in $(seq "$reps"); do
    for n in $notes; do
      c0=$(tail -1 "$work/stats$program" | awk '{ print $2 }')
      a0=$(cpu_ns $am) f0=$(cpu_ns $fz) t0=$(now_ns)
      "$build/bench/fenz_bench_player" --to "$fenz_port" --to "$am_port" --seconds "$seconds" "$work/n$n.mid" >"$work/player.log"
      a1=$(cpu_ns $am) f1=$(cpu_ns $fz) t1=$(now_ns)
      sleep 1.1  # the last releases die away, and the host reports its callbacks
      c1=$(tail -1 "$work/stats$program" | awk '{ print $2 }')
      # A client the server dropped measures nothing: the host's callbacks must have kept coming.
      if [ $((c1 - c0)) -lt $((seconds * 44100 / 256 * 9 / 10)) ]; then
        echo "FenzSynth's audio callbacks stopped during the $n-note file ($((c1 - c0)) in $seconds s):" >&2
        tail -5 "$work/jackd.log" >&2
        exit 1
      fi
      xr=$(awk '/^xruns/ { print $2 }' "$work/player.log")
      printf 'amsynth\t%s\t%s\t%s\t%s\t%s\n' "$program" "$rep" "$n" \
        "$(echo "$a0 $a1 $t0 $t1" | awk '{ print 100 * ($2 - $1) / ($4 - $3) }')" "$xr" >>"$results"
      printf 'fenz\t%s\t%s\t%s\t%s\t%s\n' "$program" "$rep" "$n" \
        "$(echo "$f0 $f1 $t0 $t1" | awk '{ print 100 * ($2 - $1) / ($4 - $3) }')" "$xr" >>"$results"
    done
  done
  kill "$am"
  wait "$am" 2>/dev/null || true

  # The same files into FenzSynth's real-time path alone, each followed at once by the offline
  # renderer on it (CPU time per second of audio, start-up included): the two like for like, on the
  # machine as it is at that moment, without a peer's work sharing the caches and the memory.
  for rep in $(seq "$reps"); do
    for n in $notes; do
      f0=$(cpu_ns $fz) t0=$(now_ns)
      "$build/bench/fenz_bench_player" --to "$fenz_port" --seconds "$seconds" "$work/n$n.mid" >"$work/player.log"
      f1=$(cpu_ns $fz) t1=$(now_ns)
      sleep 1.1
      xr=$(awk '/^xruns/ { print $2 }' "$work/player.log")
      printf 'alone\t%s\t%s\t%s\t%s\t%s\n' "$program" "$rep" "$n" \
        "$(echo "$f0 $f1 $t0 $t1" | awk '{ print 100 * ($2 - $1) / ($4 - $3) }')" "$xr" >>"$results"
      TIMEFORMAT="%U %S"
      cpu=$({ time "$build/tools/render/fenzsynth-render" -v 128 -t 0.1 -p "$program" -o "$work/r.wav" "$work/n$n.mid" \
        >"$work/render.log" 2>&1; } 2>&1)
      audio=$(grep -o "Rendered [0-9.]* s" "$work/render.log" | grep -o "[0-9.]*")
      printf 'render\t%s\t%s\t%s\t%s\n' "$program" "$rep" "$n" "$(echo "$cpu $audio" | awk '{ print 100 * ($1 + $2) / $3 }')" >>"$results"
    done
  done
  kill "$fz"
  wait "$fz" 2>/dev/null || true
  pids=()
  echo "$program $name" >>"$work/names"
done

# Idle once more with FenzSynth's JACK MIDI ports left out (--no-midi): the share of its idle cost
# that MIDI takes (its ports share the audio output's JACK client).
mkdir -p "$work/am-idle/.local/share/amsynth" "$work/am-idle/.config"
HOME=$work/am-idle amsynth -x -a jack -m jack -p 128 -r 44100 -n fenz-peer-amsynth >"$work/am-idle.log" 2>&1 &
am=$!
pids+=("$am")
"$build/bench/fenz_bench_host" --no-midi --program 8 --stats "$work/stats-idle" >"$work/host-idle.log" 2>&1 &
fz=$!
pids+=("$fz")
wait_for_port "$am_port"
for _ in $(seq 200); do
  grep -q '^fenz_bench_host:' "$work/host-idle.log" && break
  sleep 0.05
done
sleep 2
a0=$(cpu_ns $am) f0=$(cpu_ns $fz) t0=$(now_ns)
sleep 10
a1=$(cpu_ns $am) f1=$(cpu_ns $fz) t1=$(now_ns)
printf 'amsynth\tno-midi\tidle\t0\t%s\n' "$(echo "$a0 $a1 $t0 $t1" | awk '{ print 100 * ($2 - $1) / ($4 - $3) }')" >>"$results"
printf 'fenz\tno-midi\tidle\t0\t%s\n' "$(echo "$f0 $f1 $t0 $t1" | awk '{ print 100 * ($2 - $1) / ($4 - $3) }')" >>"$results"

python3 "$here/peer_table.py" "$results" "$work/names"
