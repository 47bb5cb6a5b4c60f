#!/bin/sh
# The bank check's command line: a bank holding a pulse with an offset fails with exit status 1
# and names the sound and why; a usage error is exit status 2.
set -u
bin=$1
fixture=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --bank "$fixture" --threads 2 >"$out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "the offset fixture gave exit status $status: $(cat "$out")"
grep -q "^1 Narrow Pulse: offset" "$out" || fail "the offset is not reported: $(cat "$out")"
grep -q "^0 Centred Square:" "$out" && fail "the centred square is reported: $(cat "$out")"
grep -q "1 of 2 sounds break a limit" "$out" || fail "summary: $(cat "$out")"
"$bin" --threads 0 >"$out" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "a usage error gave exit status $status"
echo "bank check command line ok"
