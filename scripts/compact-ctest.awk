# Compacts ctest's output for a log that people read: a progress line at every tenth of the tests
# instead of two lines for each test, every test that did not pass on one line followed by its
# whole output (as ctest prints it with output on failure), and everything else, ctest's summary
# included, as it is. The padding of names with dots to the longest name is taken out.
# Usage: ctest ... | awk -f scripts/compact-ctest.awk

# "    Start 12: name": the start of each test says nothing a log needs.
/^ *Start +[0-9]+: / { next }

# "12/1027 Test #34: name ....   Passed    0.02 sec"
/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
  split($1, count, "/")
  done = count[1] + 0
  total = count[2] + 0
  if ($0 !~ / Passed +[0-9.]+ sec$/) {
    line = $0
    sub(/ \.\.\.+/, " ", line)
    print line
    if ($0 !~ /\*\*\*Skipped +[0-9.]+ sec$/) failed++
  }
  step = int((total + 9) / 10)
  if (done % step == 0 || done == total) printf "  %d/%d tests done, %d failed\n", done, total, failed
  fflush()
  next
}

{ print; fflush() }
