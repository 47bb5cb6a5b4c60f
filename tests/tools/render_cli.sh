#!/bin/sh
# The headless renderer's command line: help and version, usage errors (exit 2, one line), input
# errors (exit 1, exactly one line naming the file, the program log only with --verbose), options
# as --option=value, a render past the length limit, an interrupted render, escaped names, the
# default output that never replaces a file, files of several tracks, --play without a sound
# device, and a WAVE file of the demo phrase.
set -u
bin=$1
demo=$2
fixtures=$(cd "$(dirname "$0")/../fixtures/render" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The program log goes into the test's own data folder.
export FENZ_DATA_DIR="$dir/data"
log="$dir/data/KelvanePrivate/log.txt"

# run EXPECTED-STATUS ARGS...: runs the renderer into $dir/out and checks its exit status.
run() {
  want=$1
  shift
  "$bin" "$@" >"$dir/out" 2>&1
  got=$?
  [ "$got" -eq "$want" ] || fail "exit $got, not $want, for $*: $(cat "$dir/out")"
}
# The whole output is one line of ours, holding the text.
one_line() {
  [ "$(wc -l <"$dir/out")" -eq 1 ] && grep -q "^fenzsynth-render: " "$dir/out" ||
    fail "$1: not one line: $(cat "$dir/out")"
  grep -qF "$2" "$dir/out" || fail "$1: no \"$2\" in: $(cat "$dir/out")"
}

run 0 --help
grep -q "usage: fenzsynth-render" "$dir/out" || fail "--help"
run 0 --version
grep -qx "fenzsynth-render [0-9][0-9.]*" "$dir/out" || fail "--version: $(cat "$dir/out")"

# Usage errors: exit 2, one line that points to --help, not the whole usage.
for args in "--bogus x.mid" "x.mid -o" "--program -1 x.mid" "--program abc x.mid" "--raster 100 x.mid" "" \
            "--program=300 x.mid" "--play=yes x.mid" "--track 0 x.mid"; do
  # shellcheck disable=SC2086
  run 2 $args
  one_line "usage error '$args'" "try --help"
  grep -q "usage:" "$dir/out" && fail "usage error '$args' printed the usage"
done

# What an option echoes reaches the terminal escaped.
run 2 "$(printf -- '--bogus\033]0;owned\007')" x.mid
one_line "escaped option" 'unknown option --bogus\x1B]0;owned\x07; try --help'
run 2 --program "$(printf '7\033[2J')" x.mid
one_line "escaped value" 'needs a program number 0..223, not "7\x1B[2J"'

# Input errors: exit 1, one line naming the file and the reason; the program log goes to its file,
# and to the terminal as well only with --verbose.
run 1 "$dir/none.mid"
one_line "missing file" "no MIDI file at $dir/none.mid"
echo "not a MIDI file" >"$dir/bad.mid"
rm -f "$log"
run 1 "$dir/bad.mid"
one_line "damaged file" "fenzsynth-render: $dir/bad.mid is not a MIDI file"
grep -q "Init Audio Manager" "$log" || fail "the host's log is not in the program log"
grep -q "fenzsynth-render: $dir/bad.mid is not a MIDI file" "$log" || fail "the error is not in the program log"
run 1 --verbose "$dir/bad.mid"
[ "$(grep -c "^fenzsynth-render: " "$dir/out")" -eq 1 ] || fail "--verbose: not one line of ours: $(cat "$dir/out")"
grep -q ": START Init Audio Manager" "$dir/out" || fail "--verbose shows no log line: $(cat "$dir/out")"
grep -q "Sequencer::readMIDI" "$dir/out" && fail "the reader's own line reached the terminal"
head -c 20 "$demo" >"$dir/cut.mid"
run 1 "$dir/cut.mid"
one_line "cut file" "$dir/cut.mid ends inside a track"
# A file that cannot be written is named once, with the system's reason.
run 1 -o "$dir/no/such/folder/x.wav" "$demo"
one_line "unwritable output" "cannot write $dir/no/such/folder/x.wav: No such file or directory"
[ "$(grep -o "no/such/folder" "$dir/out" | wc -l)" -eq 1 ] || fail "the path twice: $(cat "$dir/out")"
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
# A folder without any wave file: one line, not one per wave.
mkdir "$dir/empty"
(unset FENZ_RESOURCE_DIR; run 1 --resources="$dir/empty" -o "$dir/short.wav" "$demo") || exit 1
one_line "empty resource folder" "$dir/empty/wave_0.bin"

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

# Every track plays: the tempo in a track of its own, parts on two channels, one track chosen; a
# file without a note says so.
run 0 --out="$dir/tracks.wav" "$fixtures/tempo_track_first.mid"
grep -q 'into .*tracks.wav: 1 note from 2 tracks$' "$dir/out" || fail "tempo track: $(cat "$dir/out")"
run 0 -o "$dir/tracks.wav" --track=3 "$fixtures/two_channels.mid"
grep -q ': 1 note from track 3 of 3$' "$dir/out" || fail "--track: $(cat "$dir/out")"
run 0 -o "$dir/tracks.wav" "$fixtures/no_notes.mid"
grep -q '^Rendered 2.0 s of silence into .*tracks.wav: the MIDI file holds no note$' "$dir/out" ||
  fail "no note: $(cat "$dir/out")"
[ "$(wc -l <"$dir/out")" -eq 1 ] || fail "a render printed more than its result: $(cat "$dir/out")"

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
