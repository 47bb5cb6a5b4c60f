#!/bin/sh
# fenzsynth's command line as a user meets it at a terminal: --version, a usage error in one escaped
# line, no desktop session (one line naming the renderer, exit 1, before Qt can abort), and a start
# without XDG_RUNTIME_DIR that prepares Qt's runtime folder itself and prints no warning about it,
# and whose log says which audio output plays.
# Usage: command_line.sh FENZSYNTH
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --version >"$dir/out" 2>&1 || fail "--version exits $?"
grep -qx "fenzsynth [0-9][0-9.]*" "$dir/out" || fail "--version: $(cat "$dir/out")"

"$bin" "$(printf -- '--bogus\033[2J')" >"$dir/out" 2>&1
[ $? -eq 2 ] || fail "a usage error does not exit 2: $(cat "$dir/out")"
[ "$(wc -l <"$dir/out")" -eq 1 ] || fail "a usage error is not one line: $(cat "$dir/out")"
grep -qxF 'fenzsynth: unknown option --bogus\x1B[2J; try --help' "$dir/out" || fail "usage error: $(cat "$dir/out")"

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM FENZ_DATA_DIR="$dir/data" "$bin" >"$dir/out" 2>&1
[ $? -eq 1 ] || fail "without a display the program does not exit 1: $(cat "$dir/out")"
[ "$(wc -l <"$dir/out")" -eq 1 ] || fail "without a display: not one line: $(cat "$dir/out")"
grep -q "needs a desktop session" "$dir/out" && grep -q "fenzsynth-render" "$dir/out" ||
  fail "without a display: $(cat "$dir/out")"
[ -e "$dir/data" ] && fail "without a display the program made its data folder"

# Qt's own choice of runtime folder: the temporary folder and the user's name.
mkdir "$dir/tmp"
runtime="$dir/tmp/runtime-$(id -un)"
data=$dir/run
env -u XDG_RUNTIME_DIR TMPDIR="$dir/tmp" QT_QPA_PLATFORM=offscreen FENZ_DATA_DIR="$data" FENZ_MEDIA_DIR="$data/media" \
    FENZ_CONFIG_DIR="$data/config" FENZ_AUDIO_API=null "$bin" --midi none >"$dir/out" 2>&1 &
pid=$!
i=0
until grep -q 'Start-up:' "$data/KelvanePrivate/log.txt" 2>/dev/null; do
  i=$((i + 1))
  if [ $i -gt 200 ] || ! kill -0 $pid 2>/dev/null; then
    kill $pid 2>/dev/null
    fail "the program did not reach its main screen: $(cat "$dir/out")"
  fi
  sleep 0.1
done
kill -TERM $pid
wait $pid || fail "the program did not end cleanly: $(cat "$dir/out")"
grep -q ': Audio output: none, silent, 44,100 Hz, ' "$data/KelvanePrivate/log.txt" ||
  fail "the program log does not say which audio output plays"
grep -q "XDG_RUNTIME_DIR" "$dir/out" && fail "a warning about the runtime folder: $(grep XDG_RUNTIME_DIR "$dir/out")"
[ -d "$runtime" ] || fail "no runtime folder $runtime"
[ "$(stat -c %a "$runtime")" = 700 ] || fail "the runtime folder is $(stat -c %a "$runtime"), not 700"
echo "fenzsynth command line ok"
