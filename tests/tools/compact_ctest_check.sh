#!/bin/bash
# scripts/compact-ctest.awk over a real ctest run of a small project: a passing test leaves no line
# of its own, a failing one its line and its whole output, a skipped one its line, progress comes
# in tenths, no line keeps the padding of a long name, ctest's summary and exit status stay.
# Usage: compact_ctest_check.sh AWK-SCRIPT
set -u -o pipefail
filter=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

long=$(printf 'a_long_test_name_%.0s' $(seq 1 12))
mkdir "$dir/src"
cat >"$dir/src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(compact NONE)
enable_testing()
foreach(i RANGE 1 18)
  add_test(NAME passes_\${i} COMMAND sh -c "echo quiet output of a passing test")
endforeach()
add_test(NAME fails_with_output COMMAND sh -c "echo first line of the failure; echo second line >&2; exit 3")
add_test(NAME skipped COMMAND sh -c "exit 77")
set_tests_properties(skipped PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME $long COMMAND true)
CMAKE
cmake -S "$dir/src" -B "$dir/build" >/dev/null || fail "cmake"
(cd "$dir/build" && ctest --output-on-failure -j2 | awk -f "$filter") >"$dir/out" 2>&1
status=$?
[ "$status" -eq 8 ] || fail "ctest's exit status became $status: $(cat "$dir/out")"

grep -q "Start" "$dir/out" && fail "start lines: $(cat "$dir/out")"
grep -q "passes_" "$dir/out" && fail "a passing test has a line: $(cat "$dir/out")"
grep -q "quiet output" "$dir/out" && fail "a passing test's output: $(cat "$dir/out")"
grep -qE "Test +#[0-9]+: fails_with_output \*\*\*Failed" "$dir/out" || fail "no line of the failure: $(cat "$dir/out")"
grep -qx "first line of the failure" "$dir/out" && grep -qx "second line" "$dir/out" ||
  fail "the failure's output is not whole: $(cat "$dir/out")"
grep -qE "Test +#[0-9]+: skipped \*\*\*Skipped" "$dir/out" || fail "no line of the skipped test: $(cat "$dir/out")"
grep -q '\.\.\.\.' "$dir/out" && fail "padding left: $(cat "$dir/out")"
[ "$(grep -c "tests done" "$dir/out")" -le 11 ] || fail "progress on more than every tenth: $(cat "$dir/out")"
grep -qx "  21/21 tests done, 1 failed" "$dir/out" || fail "no final progress: $(cat "$dir/out")"
grep -qx "95% tests passed, 1 tests failed out of 21" "$dir/out" || fail "no summary: $(cat "$dir/out")"
grep -q "^Total Test time (real) = " "$dir/out" || fail "no total time: $(cat "$dir/out")"
grep -qx "The following tests FAILED:" "$dir/out" || fail "no list of failures: $(cat "$dir/out")"
echo "compact ctest output ok"
