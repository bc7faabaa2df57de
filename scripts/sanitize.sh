#!/usr/bin/env bash
# Builds the tests with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer in build-asan/ and runs them headless. A test
# that draws a report fails, so the run fails.
# Usage: scripts/sanitize.sh [extra ctest arguments, e.g. -R net_]
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=scripts/lib/xserver.sh
source "$QINGLAN_ROOT/scripts/lib/xserver.sh"
# shellcheck source=scripts/lib/test_session.sh
source "$QINGLAN_ROOT/scripts/lib/test_session.sh"

BUILD=$QINGLAN_ROOT/build-asan
SUPPRESSIONS=$QINGLAN_ROOT/scripts/lib/sanitizer

ensure_packages "${BUILD_PACKAGES[@]}" "${SANITIZE_PACKAGES[@]}"
ensure_chinese_fonts
# -O1, as the sanitizers' own documentation advises: a fifth less compile
# time than -O2 with the instrumentation, and stacks that still read well.
configure_build "$BUILD" -DQINGLAN_SANITIZE=address,undefined -DQINGLAN_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" \
  "$(werror_setting)"
build "$BUILD"

trap stop_test_session EXIT
trap 'exit 130' INT TERM
start_test_session

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Mesa's software GL driver, where the machine has it: Qt loads it to probe the
# display and unloads it before the leak report; kept loaded, its allocation
# is named and suppressed (leaks-system.supp). The machine's own architecture
# only: a 32-bit copy may sit beside it.
mesa_software_driver=/usr/lib/$(g++ -print-multiarch)/dri/swrast_dri.so
if [[ -f $mesa_software_driver ]]; then
  export QINGLAN_TEST_KEEP_LOADED=$mesa_software_driver
fi
status=0

log "running the tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$SUPPRESSIONS/leaks-system.supp \
  ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" -LE webengine "$@" || status=1

# The browser engine, a system library, deletes one of its objects through a
# pointer of the wrong type when it shuts down and leaves its pages' objects
# allocated at exit: that check is off and those leaks are suppressed here only.
log "running the browser engine's tests under the sanitizers"
cat "$SUPPRESSIONS/leaks-system.supp" "$SUPPRESSIONS/leaks-webengine.supp" \
  >"$TEST_SCRATCH/leaks-webengine.supp"
ASAN_OPTIONS=detect_leaks=1:new_delete_type_mismatch=0 \
  LSAN_OPTIONS=suppressions=$TEST_SCRATCH/leaks-webengine.supp \
  ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" -L webengine "$@" || status=1

exit "$status"
