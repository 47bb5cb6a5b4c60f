#!/bin/sh
# The headless renderer's command line: help, usage errors (exit 2, one line), input errors
# (exit 1, one line naming the file), a render past the length limit, an interrupted render,
# escaped names, the default output that never replaces a file, --play without a sound device, and
# a WAVE file of the demo phrase.
set -u
bin=$1
demo=$2
fixtures=$(cd "$(dirname "$0")/../fixtures/render" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# run EXPECTED-STATUS ARGS...: runs the renderer into $dir/out and checks its exit status.
run() {
  want=$1
  shift
  "$bin" "$@" >"$dir/out" 2>&1
  got=$?
  [ "$got" -eq "$want" ] || fail "exit $got, not $want, for $*: $(cat "$dir/out")"
}
# Our own lines (the program log's dated lines may come before them).
ours() { grep -c "^fenzsynth-render:" "$dir/out"; }
one_line() {
  [ "$(ours)" -eq 1 ] || fail "$1: not one line: $(cat "$dir/out")"
  grep -q "$2" "$dir/out" || fail "$1: no \"$2\" in: $(cat "$dir/out")"
}

run 0 --help
grep -q "usage: fenzsynth-render" "$dir/out" || fail "--help"

# Usage errors: exit 2, one line that points to --help, not the whole usage.
for args in "--bogus x.mid" "x.mid -o" "--program -1 x.mid" "--program abc x.mid" "--raster 100 x.mid" ""; do
  # shellcheck disable=SC2086
  run 2 $args
  one_line "usage error '$args'" "try --help"
  grep -q "usage:" "$dir/out" && fail "usage error '$args' printed the usage"
done

# Input errors: exit 1, one line naming the file and the reason.
run 1 "$dir/none.mid"
one_line "missing file" "no MIDI file at $dir/none.mid"
echo "not a MIDI file" >"$dir/bad.mid"
run 1 "$dir/bad.mid"
one_line "damaged file" "cannot read the MIDI file $dir/bad.mid: wrong midi file header"
grep -q "Sequencer::readMIDI" "$dir/out" && fail "the reader's own line reached the terminal"
echo "a line of text" >"$dir/bank.txt"
run 1 -b "$dir/bank.txt" -o "$dir/bank.wav" "$demo"
one_line "text bank" "the bank file $dir/bank.txt"
[ -e "$dir/bank.wav" ] && fail "a failed render left a WAVE file"
mkdir "$dir/res"
cp "$(dirname "$demo")"/wave_*.bin "$(dirname "$demo")"/DefaultBank0 "$dir/res/"
head -c 1000 "$dir/res/wave_0.bin" >"$dir/short" && mv "$dir/short" "$dir/res/wave_0.bin"
# (the environment's resource folder would win over --resources)
(unset FENZ_RESOURCE_DIR; run 1 --resources "$dir/res" -o "$dir/short.wav" "$demo") || exit 1
one_line "short wave file" "$dir/res/wave_0.bin"
rm "$dir/res/DefaultBank0"
cp "$(dirname "$demo")/wave_0.bin" "$dir/res/"
(unset FENZ_RESOURCE_DIR; run 1 --resources "$dir/res" -o "$dir/short.wav" "$demo") || exit 1
one_line "no factory bank" "no factory bank at $dir/res/DefaultBank0"

# 43 bytes asking for 3,300 hours: refused at once in one line.
run 1 -o "$dir/long.wav" "$fixtures/long_note.mid"
one_line "long render" "longer than the limit of 4:00:00 (raise it with --max-length)"
run 1 -o "$dir/long.wav" "$fixtures/ten_hours.mid"
one_line "ten hours" "the render would last 10:00:02"
[ -e "$dir/long.wav" ] && fail "a refused render left a WAVE file"

# With the limit raised it streams; an interrupt stops it and leaves no file, not even the
# temporary one.
mkdir "$dir/int"
"$bin" --max-length 40000 -o "$dir/int/long.wav" "$fixtures/ten_hours.mid" >"$dir/out" 2>&1 &
pid=$!
tries=0
until ls -a "$dir/int" | grep -q "part-"; do
  tries=$((tries + 1))
  [ "$tries" -lt 200 ] || { kill "$pid"; fail "the ten-hour render made no file"; }
  sleep 0.05
done
kill -INT "$pid"
wait "$pid"
status=$?
[ "$status" -eq 130 ] || fail "an interrupted render exited $status: $(cat "$dir/out")"
one_line "interrupted" "interrupted; $dir/int/long.wav was not written"
[ -z "$(ls -A "$dir/int")" ] || fail "an interrupted render left $(ls -A "$dir/int")"

# A name that would retitle and clear the terminal arrives escaped.
run 0 -o "$dir/name.wav" "$fixtures/take_escape_name.mid"
grep -q "$(printf '\033')" "$dir/out" && fail "an escape character reached the terminal"
grep -qF '"\x1B]0;owned\x07\x1B[2J\x1B[HPad" (MIDI file)' "$dir/out" || fail "escaped name: $(cat "$dir/out")"
run 0 -o "$dir/take.wav" "$fixtures/take_encoded_sound.mid"
grep -q '"Take Sound" (MIDI file)' "$dir/out" || fail "the take's encoded sound: $(cat "$dir/out")"

# The default output (the MIDI file's name with .wav, here) never replaces a file: a recording of
# that name stays, in one line that says how to replace it; a name given with -o is replaced.
mkdir "$dir/here"
take="$fixtures/take_encoded_sound.mid"
(cd "$dir/here" && run 0 "$take") || exit 1
head -c 4 "$dir/here/take_encoded_sound.wav" | grep -q RIFF || fail "no default output"
echo "a recording" >"$dir/here/take_encoded_sound.wav"
(cd "$dir/here" && run 1 "$take") || exit 1
one_line "default output exists" "take_encoded_sound.wav exists already; name the output with -o to replace it"
[ "$(cat "$dir/here/take_encoded_sound.wav")" = "a recording" ] || fail "the default output replaced a file"
[ "$(ls -A "$dir/here")" = "take_encoded_sound.wav" ] || fail "a refused render left $(ls -A "$dir/here")"
(cd "$dir/here" && run 0 -o take_encoded_sound.wav "$take") || exit 1
head -c 4 "$dir/here/take_encoded_sound.wav" | grep -q RIFF || fail "-o did not replace the file"

# The demo phrase, and --play, which without a sound device says where the file is.
run 0 -p 15 --play -o "$dir/demo.wav" "$demo"
grep -q "Tine Piano" "$dir/out" || fail "program name not reported: $(cat "$dir/out")"
grep -q "silently" "$dir/out" && fail "--play without a device: $(cat "$dir/out")"
grep -q "Playing on" "$dir/out" || grep -q "No audio device to play on.*the render is in $dir/demo.wav" "$dir/out" ||
  fail "--play without a device does not name the file: $(cat "$dir/out")"
size=$(wc -c <"$dir/demo.wav")
[ "$size" -gt 1000000 ] || fail "demo WAVE file only $size bytes"
head -c 4 "$dir/demo.wav" | grep -q RIFF || fail "not a WAVE file"
ls -a "$dir" | grep -q "part-" && fail "a temporary WAVE file was left"
echo "renderer command line ok"
