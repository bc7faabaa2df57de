#!/usr/bin/env bats
# The set-up scripts' shared functions, with apt-get and cmake replaced by
# recording stand-ins; the X server and demo server ones run for real.

setup() {
  ROOT=$(cd "$BATS_TEST_DIRNAME/../.." && pwd)
  STUBS=$BATS_TEST_TMPDIR/stubs
  CALLS=$BATS_TEST_TMPDIR/calls
  mkdir -p "$STUBS"
  # A stand-in that records its arguments, one call a line.
  for tool in apt-get cmake; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$CALLS" >"$STUBS/$tool"
    chmod +x "$STUBS/$tool"
  done
  # cmake's stand-in also leaves what a configured build folder has.
  printf 'for a; do case $a in -B) next=1;; *) [ -n "$next" ] && { dir=$a; next=; };; esac; done\n' >>"$STUBS/cmake"
  printf 'mkdir -p "$dir" && touch "$dir/build.ninja" && echo CMAKE_GENERATOR:INTERNAL=Ninja >"$dir/CMakeCache.txt"\n' >>"$STUBS/cmake"
  PATH=$STUBS:$PATH
  source "$ROOT/scripts/lib/common.sh"
}

# Whatever a failed test left running.
teardown() {
  [[ -z ${xvfb:-} ]] || kill "$xvfb" 2>/dev/null || true
  [[ -z ${pid:-} ]] || kill "$pid" 2>/dev/null || true
}

calls() { cat "$CALLS" 2>/dev/null || true; }

@test "missing_packages names only the packages dpkg lacks" {
  run missing_packages dpkg qinglan-no-such-package bash
  [ "$status" -eq 0 ]
  [ "$output" = "qinglan-no-such-package" ]
}

@test "ensure_packages asks apt nothing when all are present" {
  ensure_packages dpkg bash
  [ -z "$(calls)" ]
}

@test "ensure_packages updates once, then installs only the missing ones" {
  [ "$(id -u)" -eq 0 ] || skip "needs root"
  ensure_packages dpkg qinglan-missing-a bash qinglan-missing-b 2>/dev/null
  [ "$(calls | sed 's/^apt-get -o DPkg::Lock::Timeout=[0-9]* /apt-get /')" = "apt-get update -qq
apt-get install -y -qq qinglan-missing-a qinglan-missing-b" ]
}

@test "configure_build runs cmake again only when the settings change" {
  dir=$BATS_TEST_TMPDIR/build
  configure_build "$dir" -DA=1 2>/dev/null
  configure_build "$dir" -DA=1 2>/dev/null
  configure_build "$dir" -DA=2 2>/dev/null
  [ "$(calls | grep -c '^cmake ')" -eq 2 ]
  calls | tail -n1 | grep -q -- "-B $dir -G Ninja -DA=2"
}

@test "configure_build starts afresh a folder made by another generator" {
  dir=$BATS_TEST_TMPDIR/build
  mkdir -p "$dir"
  echo 'CMAKE_GENERATOR:INTERNAL=Unix Makefiles' >"$dir/CMakeCache.txt"
  touch "$dir/build.ninja" "$dir/stale-file"
  configure_build "$dir" 2>/dev/null
  [ ! -e "$dir/stale-file" ]
  [ "$(calls | grep -c '^cmake ')" -eq 1 ]
}

@test "wait_until gives up after its time and succeeds at once when it can" {
  run wait_until 1 false
  [ "$status" -eq 1 ]
  start=$SECONDS
  wait_until 10 true
  [ $((SECONDS - start)) -le 1 ]
}

# Runs a script under set -e whose EXIT trap is the cleanup under test.
run_with_cleanup() {
  bash -c "set -euo pipefail; source '$ROOT/scripts/lib/common.sh'; source '$ROOT/scripts/lib/$1'
           $2" 3>&-
}

@test "headless X: a free display, and nothing left after the exit trap, even with openbox gone" {
  run run_with_cleanup xserver.sh '
    trap stop_headless_x EXIT
    start_headless_x 2>/dev/null
    xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null
    echo "$XVFB_PID"
    kill "$OPENBOX_PID"; wait "$OPENBOX_PID" || true'
  xvfb=${lines[-1]}
  [ "$status" -eq 0 ]
  wait_until 5 bash -c "! kill -0 $xvfb 2>/dev/null"
}

@test "test session: private runtime and config folders, and nothing left after the exit trap" {
  run run_with_cleanup xserver.sh "
    source '$ROOT/scripts/lib/test_session.sh'
    trap stop_test_session EXIT
    start_test_session 2>/dev/null
    [[ \$(stat -c %a \"\$XDG_RUNTIME_DIR\") == 700 && \$XDG_CONFIG_HOME == \"\$TEST_SCRATCH\"/* ]]
    xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null
    echo \"\$XVFB_PID \$TEST_SCRATCH\""
  read -r xvfb scratch <<<"${lines[-1]}"
  [ "$status" -eq 0 ]
  [ ! -e "$scratch" ]
  wait_until 5 bash -c "! kill -0 $xvfb 2>/dev/null"
}

@test "demo server: settings point at its address, and it ends with the exit trap" {
  run run_with_cleanup demo.sh '
    trap stop_demo_server EXIT
    start_demo_server 2>/dev/null
    echo "$DEMO_PID $DEMO_URL"
    printf "%s\n" "${DEMO_SETTINGS[@]}"
    python3 -c "import sys, urllib.request; urllib.request.urlopen(sys.argv[1] + \"buy/qinglan.txt\", timeout=5)" "$DEMO_URL"'
  [ "$status" -eq 0 ]
  read -r pid url <<<"${lines[0]}"
  [[ $url == http://127.84.71.1:*/ ]]
  [[ " ${lines[*]} " == *" -DTEXT_SERVER=${url%/} "* ]]
  [[ " ${lines[*]} " == *" -DPLAY_PAGE_ADDRESS=${url#http://}play.php "* ]]
  wait_until 5 bash -c "! kill -0 $pid 2>/dev/null"
}

@test "demo server: a second run gets the same build settings while the first still runs" {
  run run_with_cleanup demo.sh '
    trap stop_demo_server EXIT
    start_demo_server 2>/dev/null
    first=$(printf "%s\n" "${DEMO_SETTINGS[@]}")
    second=$(start_demo_server 2>/dev/null; printf "%s\n" "${DEMO_SETTINGS[@]}")
    [[ $first == "$second" ]]'
  [ "$status" -eq 0 ]
}

# apt-get's stand-in refuses, as apt does while another package manager holds
# its lock, the first $1 times it is called; then it records its call and
# exits with $2.
apt_get_locked_for() {
  cat >"$STUBS/apt-get" <<STUB
#!/bin/sh
refused=\$(cat "$BATS_TEST_TMPDIR/refused" 2>/dev/null || echo 0)
if [ "\$refused" -lt $1 ]; then
  echo \$((refused + 1)) >"$BATS_TEST_TMPDIR/refused"
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
  exit 100
fi
echo "apt-get \$*" >>"$CALLS"
[ $2 -eq 0 ] || echo "E: Unable to locate package qinglan-missing" >&2
exit $2
STUB
}

@test "ensure_packages waits, within its bound, while another package manager holds the lock" {
  [ "$(id -u)" -eq 0 ] || skip "needs root"
  # lock refusals | wait bound (s) | apt's status after them | expected status | apt calls that ran
  while IFS='|' read -r refusals bound after expected ran; do
    rm -f "$CALLS" "$BATS_TEST_TMPDIR/refused"
    apt_get_locked_for "$refusals" "$after"
    APT_LOCK_WAIT_SECONDS=$bound
    run ensure_packages qinglan-missing
    echo "case $refusals|$bound|$after: status $status, output: $output"
    [ "$status" -eq "$expected" ]
    [ "$(calls | grep -c '^apt-get')" -eq "$ran" ]
    if ((refusals == 0)); then
      [[ $output != *"waiting"* ]]
    else
      [[ $output == *"another package manager holds apt's lock; waiting up to $bound s"* ]]
    fi
    if ((expected == 0)); then
      # apt's own wait for dpkg's lock keeps within the same bound.
      calls | grep -q "^apt-get -o DPkg::Lock::Timeout=\\($bound\\|$((bound - 1))\\) install -y -qq qinglan-missing$"
    else
      [[ $output == *"E: "* ]]
    fi
  done <<'CASES'
2|60|0|0|2
0|60|0|0|2
1|60|100|100|1
1000|2|0|100|0
CASES
}

@test "headless X: the display asked for in QINGLAN_TEST_DISPLAY, and a clear refusal when it is taken" {
  # A display number no one uses now.
  n=$((200 + $$ % 500))
  while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
  run run_with_cleanup xserver.sh "
    trap stop_headless_x EXIT
    QINGLAN_TEST_DISPLAY=:$n start_headless_x 2>/dev/null
    xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null
    echo \"\$DISPLAY \$XVFB_PID\""
  [ "$status" -eq 0 ]
  read -r display xvfb <<<"${lines[-1]}"
  [ "$display" = ":$n" ]
  wait_until 10 bash -c "! kill -0 $xvfb 2>/dev/null"

  Xvfb ":$n" -nolisten tcp >/dev/null 2>&1 3>&- &
  xvfb=$!
  wait_until 10 test -e "/tmp/.X11-unix/X$n"
  for wanted in "$n" ":$n"; do
    run run_with_cleanup xserver.sh "QINGLAN_TEST_DISPLAY=$wanted start_headless_x"
    [ "$status" -ne 0 ]
    [[ $output == *"Xvfb did not start on :$n (is that display in use?)"* ]]
  done
  run run_with_cleanup xserver.sh "QINGLAN_TEST_DISPLAY=one start_headless_x"
  [ "$status" -ne 0 ]
  [[ $output == *"must be a display number"* ]]
}

@test "demo server: the first run to end leaves it to another that still uses it; it stops after the last" {
  # An address of this test's own, so no other run's server takes part.
  host=127.85.$(($$ / 256 % 256)).$(($$ % 250 + 2))
  # Each run starts or joins the server, says what it got, and ends when told.
  for name in first second; do
    run_with_cleanup demo.sh "
      DEMO_HOST=$host
      trap stop_demo_server EXIT
      start_demo_server 2>/dev/null
      echo \"\$DEMO_PID \$DEMO_URL\" >'$BATS_TEST_TMPDIR/$name.tmp'
      mv '$BATS_TEST_TMPDIR/$name.tmp' '$BATS_TEST_TMPDIR/$name'
      wait_until 60 test -e '$BATS_TEST_TMPDIR/$name.end'" >/dev/null 2>$BATS_TEST_TMPDIR/$name.log &
    eval "${name}_run=\$!"
    wait_until 30 test -s "$BATS_TEST_TMPDIR/$name" || { cat "$BATS_TEST_TMPDIR/$name.log"; false; }
  done
  read -r pid url <"$BATS_TEST_TMPDIR/first"
  read -r _ second_url <"$BATS_TEST_TMPDIR/second"
  [ "$url" = "$second_url" ]
  answers() {
    python3 -c "import sys, urllib.request; urllib.request.urlopen(sys.argv[1] + 'buy/qinglan.txt', timeout=5)" "$url"
  }

  touch "$BATS_TEST_TMPDIR/first.end"
  wait "$first_run"
  sleep 2 # longer than the server takes to notice that a user has ended
  kill -0 "$pid"
  answers

  touch "$BATS_TEST_TMPDIR/second.end"
  wait "$second_run"
  wait_until 10 bash -c "! kill -0 $pid 2>/dev/null"
  run answers
  [ "$status" -ne 0 ]
}

@test "use_runnable_wine puts the 64-bit loader first only when the 32-bit one cannot run here" {
  WINE_LOADERS=$BATS_TEST_TMPDIR/wine-loaders
  mkdir -p "$WINE_LOADERS"
  printf '#!/bin/sh\n' >"$WINE_LOADERS/wine64"
  chmod +x "$WINE_LOADERS/wine64"
  # loader 32 | PATH gets scripts/wine64
  while IFS='|' read -r loader32 shim; do
    rm -f "$WINE_LOADERS/wine"
    case $loader32 in
      runs) printf '#!/bin/sh\necho wine-8.0\n' >"$WINE_LOADERS/wine" ;;
      # What the kernel says to a 32-bit program it cannot run.
      refused) printf '\177ELF\001\001\001' >"$WINE_LOADERS/wine" ;;
    esac
    [[ $loader32 == absent ]] || chmod +x "$WINE_LOADERS/wine"
    old_path=$PATH
    use_runnable_wine 2>/dev/null
    if [[ $shim == yes ]]; then
      [ "$PATH" = "$ROOT/scripts/wine64:$old_path" ]
      [ "$(command -v wine)" = "$ROOT/scripts/wine64/wine" ]
    else
      [ "$PATH" = "$old_path" ]
    fi
    PATH=$old_path
  done <<'CASES'
absent|no
runs|no
refused|yes
CASES
}

@test "drop_system_noise drops the sound system's and the engine's lines, keeps the program's" {
  input='ALSA lib confmisc.c:855:(parse_card) cannot find card '"'"'0'"'"'
[1217/183823.123456:ERROR:gpu_init.cc(523)] Passthrough is not supported, GL is disabled
[4242:4250:1217/183823.1:WARNING:dns_config_service_linux.cc(429)] Failed to read DnsConfig.
青岚辅助: running as root, so the web engine runs without its sandbox
error: [ERROR] a line of the program that mentions ALSA lib'
  run bash -c "source '$ROOT/scripts/lib/common.sh'; drop_system_noise 2>&1 >/dev/null" <<<"$input"
  [ "$status" -eq 0 ]
  [ "$output" = '青岚辅助: running as root, so the web engine runs without its sandbox
error: [ERROR] a line of the program that mentions ALSA lib' ]
}
