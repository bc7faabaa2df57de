# shellcheck shell=bash
# What a test run gets around it: a headless X server of its own (x11-labelled
# tests take turns on it) and private runtime and config folders, so nothing of
# the user's session leaks in. Source after common.sh and xserver.sh.

TEST_SCRATCH=

start_test_session() {
  TEST_SCRATCH=$(mktemp -d)
  start_headless_x
  mkdir -m 700 "$TEST_SCRATCH/runtime"
  export XDG_RUNTIME_DIR=$TEST_SCRATCH/runtime XDG_CONFIG_HOME=$TEST_SCRATCH/config
}

# Safe in an EXIT trap under set -e: nothing here fails.
stop_test_session() {
  stop_headless_x
  [[ -z $TEST_SCRATCH ]] || rm -rf "$TEST_SCRATCH"
  TEST_SCRATCH=''
  return 0
}
