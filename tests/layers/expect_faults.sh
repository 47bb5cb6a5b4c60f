#!/bin/sh
# Runs the layering check on a small tree with known faults: it must fail and name each one by
# file and line, exactly as in the tree's expected.txt.
checker=$1
fixture=$2
out=$("$checker" "$fixture")
status=$?
if [ "$status" -ne 1 ]; then
  echo "expected exit status 1, got $status"
  printf '%s\n' "$out"
  exit 1
fi
printf '%s\n' "$out" | diff -u "$fixture/expected.txt" - || exit 1
echo "every fault of the tree is named"
