#!/usr/bin/env bash
# The soak (run by scripts/bench-soak.sh): FenzSynth's real-time path (fenz_bench_host: the
# application's audio manager, rack and MIDI handler, sounding-voice limit raised to 128) on a
# private JACK dummy server (44,100 Hz, period 256) playing "Driven Fifths", 64 notes struck every
# 2 s, for 10 minutes. The benchmark's own JACK client plays the notes and counts the server's
# xruns (jack_set_xrun_callback); the host counts the callbacks that took longer than their period
# and reports its peak resident memory once a second. Prints xruns, late callbacks, the longest
# callback and the peak resident memory at the start and the end (the same when memory never grew), and fails when an xrun or a late callback occurred.
#   bench/soak.sh BUILD_DIR   (FENZ_SOAK_SECONDS, default 600)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=${FENZ_SOAK_SECONDS:-600}
# shellcheck source=bench/jack-session.sh
. "$here/jack-session.sh"
command -v jackd >/dev/null || { echo "jackd is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
host=
cleanup() {
  [ -n "$host" ] && kill "$host" 2>/dev/null && wait "$host" 2>/dev/null || true
  jack_session_stop
  rm -rf "$work"
}
trap cleanup EXIT
jack_session_start "$work"
"$here/make_chord_notes.py" 64 "$seconds" "$work/soak.mid"

"$build/bench/fenz_bench_host" --bench-voices --program 8 --stats "$work/stats" >"$work/host.log" 2>&1 &
host=$!
port="fenz-bench-host:FenzSynth MIDI InPort"
wait_for_port "$port"
wait_for_host "$work/host.log" || exit 1
sleep 2
echo "playing 64 notes struck every 2 s for $seconds s"
"$build/bench/fenz_bench_player" --to "$port" --seconds "$seconds" "$work/soak.mid" >"$work/player.log"
sleep 1.5
kill "$host"
wait "$host" || true
host=

# The stats lines while the notes sounded: the first with 64 voices, and the last.
first=$(awk '$10 >= 64 { print; exit }' "$work/stats")
last=$(tail -1 "$work/stats")
xruns=$(awk '/^xruns/ { print $2 }' "$work/player.log")
late=$(echo "$last" | awk '{ print $4 }')
echo "xruns (the player's JACK client): $xruns"
echo "$last" | awk '{ printf "render callbacks: %s, late (longer than their period): %s, longest: %s ms\n", $2, $4, $6 }'
echo "$first" | awk '{ printf "peak resident memory with 64 voices sounding, at the start: %.1f MB\n", $8 / 1024 }'
echo "$last" | awk '{ printf "peak resident memory at the end: %.1f MB\n", $8 / 1024 }'
if [ "$xruns" != 0 ]; then
  # The server names a client that had not finished its cycle; without one, the server's own
  # cycle started late (the machine did not run it in time).
  echo "the server's account of its xruns:"
  grep -o 'client = .* was not finished' "$work/jackd.log" | sort | uniq -c || echo "  no client named"
fi
[ "$xruns" = 0 ] && [ "$late" = 0 ]
