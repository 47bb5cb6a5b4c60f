#!/usr/bin/env bash
# Runs every libFuzzer target found in BUILD_DIR/fuzz for SECONDS seconds each, on a copy of its seed
# corpus fuzz/corpus/<target>/ (the copy keeps the repository unwritten). Fails when any target
# crashes, leaks, times out or runs out of memory; what it found is kept in
# BUILD_DIR/fuzz-artifacts/<target>/ and the end of its output is printed.
#
#   scripts/run-fuzzers.sh build/fuzz 30
set -euo pipefail

if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)

targets=()
for bin in "$build"/fuzz/fuzz_*; do
  [ -f "$bin" ] && [ -x "$bin" ] && targets+=("$bin")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "run-fuzzers: no fuzz targets in $build/fuzz (build the fuzz preset first)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/fenz-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

failed=()
for bin in "${targets[@]}"; do
  name=$(basename "$bin")
  corpus="$work/$name/corpus"
  mkdir -p "$corpus"
  if [ -d "$root/fuzz/corpus/$name" ]; then
    cp -R "$root/fuzz/corpus/$name/." "$corpus/"
  fi
  artifacts="$build/fuzz-artifacts/$name"
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  log="$work/$name/log.txt"
  echo "== fuzz $name for ${seconds}s ($(find "$corpus" -type f | wc -l) seeds)"
  status=0
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
    echo "run-fuzzers: $name failed (exit $status); artifacts in $artifacts" >&2
    grep -v -e '^AudioBank::readKV too long' -e '^Incorrect data len!' "$log" | tail -n 60 >&2
    failed+=("$name")
  else
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || tail -n 3 "$log"
    rmdir "$artifacts"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "run-fuzzers: failed: ${failed[*]}" >&2
  exit 1
fi
echo "run-fuzzers: ${#targets[@]} targets ran ${seconds}s each without a finding"
