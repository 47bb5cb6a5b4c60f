#!/bin/sh
# The headless renderer's command line: help, a clear error for a missing or damaged file, and a
# WAVE file of the demo phrase.
set -u
bin=$1
demo=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --help | grep -q "usage: fenzsynth-render" || fail "--help"
"$bin" "$dir/none.mid" >"$dir/out" 2>&1 && fail "a missing file succeeded"
grep -q "no MIDI file at" "$dir/out" || fail "missing file message: $(cat "$dir/out")"
echo "not a MIDI file" >"$dir/bad.mid"
"$bin" "$dir/bad.mid" >"$dir/out" 2>&1 && fail "a damaged file succeeded"
grep -q "cannot read the MIDI file" "$dir/out" || fail "damaged file message: $(cat "$dir/out")"
"$bin" --raster 100 "$demo" >"$dir/out" 2>&1 && fail "a bad raster succeeded"
"$bin" -p 15 -o "$dir/demo.wav" "$demo" >"$dir/out" 2>&1 || fail "demo render: $(cat "$dir/out")"
grep -q "Tine Piano" "$dir/out" || fail "program name not reported: $(cat "$dir/out")"
size=$(wc -c <"$dir/demo.wav")
[ "$size" -gt 1000000 ] || fail "demo WAVE file only $size bytes"
head -c 4 "$dir/demo.wav" | grep -q RIFF || fail "not a WAVE file"
echo "renderer command line ok"
