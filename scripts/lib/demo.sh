# shellcheck shell=bash
# The demo server and the program build that points at it. Source after
# common.sh.

DEMO_BUILD=$QINGLAN_ROOT/build-demo
# An address of the loopback range that nothing else is likely to use: the
# demo build's settings name it, so a run finds it free (or held by another
# run's demo server, which it then shares) and rebuilds nothing.
DEMO_HOST=127.84.71.1
DEMO_PREFERRED_PORT=8471
DEMO_PID=
DEMO_URL=
DEMO_SETTINGS=()

# Starts demo/server.py on $DEMO_HOST, or joins the one another run started
# there; it stops by itself once every shell that uses it has ended. It holds
# none of this shell's output open: a server that outlives this shell, serving
# another run, must not keep a pipe reading this shell's output waiting.
start_demo_server() {
  local dir
  dir=$(mktemp -d)
  python3 "$QINGLAN_ROOT/demo/server.py" --quiet --host "$DEMO_HOST" \
    --preferred-port "$DEMO_PREFERRED_PORT" \
    --port-file "$dir/port" --settings-file "$dir/settings" --parent-pid $$ \
    </dev/null >/dev/null 2>"$dir/log" &
  # The server this shell started, or the process that joined it to another's.
  # shellcheck disable=SC2034  # read by the scripts' tests
  DEMO_PID=$!
  wait_until 30 test -s "$dir/port" || { cat "$dir/log" >&2; die "the demo server did not start"; }
  DEMO_URL="http://$DEMO_HOST:$(cat "$dir/port")/"
  mapfile -t DEMO_SETTINGS <"$dir/settings"
  grep -h 'held by another program' "$dir/log" >&2 || true
  rm -rf "$dir"
  log "demo server on $DEMO_URL"
}

# Leaves the server to stop by itself: it may serve another run that joined
# it, and it ends within a second of its last user's shell. Safe in an EXIT
# trap under set -e: nothing here fails.
stop_demo_server() { return 0; }

# Configures build-demo with the running demo server's settings. Tests stay
# configured (some benchmarks reuse their support code) but are built only
# when a target needs them.
configure_demo_build() {
  configure_build "$DEMO_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQINGLAN_BUILD_TESTS=ON \
    -DQINGLAN_BUILD_BENCH=ON "${DEMO_SETTINGS[@]}"
}
