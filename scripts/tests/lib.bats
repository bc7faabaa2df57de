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
  [ "$(calls)" = "apt-get update -qq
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
