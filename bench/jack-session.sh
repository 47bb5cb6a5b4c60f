# Shared by bench/peer.sh and bench/soak.sh (sourced): a private JACK dummy server under its own
# name at 44,100 Hz, period 256, that nothing else starts or joins, and the process clocks. The
# server and its clients' process threads run with real-time priority where the system allows it
# (as with a sound card), else at normal priority, which a busy machine can interrupt.

jack_session_start() {  # WORKDIR
  # One name, as the test servers have: a server killed before it could leave the registry (eight
  # places) leaves its place to the next of the same name.
  export JACK_DEFAULT_SERVER="fenz-bench"
  export JACK_NO_START_SERVER=1
  local rt=(-R -P 70)
  if ! chrt -f 10 true 2>/dev/null; then
    echo "(no real-time scheduling here: the JACK server runs at normal priority)"
    rt=(--no-realtime)
  fi
  jackd "${rt[@]}" --name "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 256 >"$1/jackd.log" 2>&1 &
  jack_pid=$!
  for _ in $(seq 100); do
    jack_lsp >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  cat "$1/jackd.log" >&2
  echo "the JACK dummy server did not start" >&2
  return 1
}

jack_session_stop() {
  [ -n "${jack_pid:-}" ] && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null || true
  jack_pid=
}

# Waits until a JACK port of that exact name exists.
wait_for_port() {  # NAME
  for _ in $(seq 200); do
    jack_lsp 2>/dev/null | grep -qxF "$1" && return 0
    sleep 0.05
  done
  echo "no JACK port \"$1\" appeared" >&2
  return 1
}

# Waits until the bench host has written its start-up line (the program it plays) into its log,
# and prints that line; shows the whole log and fails if it never comes.
wait_for_host() {  # LOG
  for _ in $(seq 200); do
    grep -q '^fenz_bench_host:' "$1" && break
    sleep 0.05
  done
  grep -h '^fenz_bench_host:' "$1" || { cat "$1" >&2; return 1; }
}

# CPU time of every thread of a process, in nanoseconds.
cpu_ns() {  # PID
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
}

now_ns() { date +%s%N; }

resident_kb() {  # PID
  awk '/VmRSS/ { print $2 }' /proc/"$1"/status
}
