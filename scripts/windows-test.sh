#!/usr/bin/env bash
# Cross-builds the program's Windows code and its tests with MinGW-w64 for
# 32-bit Windows (what users get) and runs the tests under Wine, headless;
# builds the 64-bit program and tests as well and runs its start-up test.
# Where the machine runs no 32-bit programs (a kernel without IA32
# emulation), 32-bit Wine cannot start: the tests then run on the 64-bit
# build, and the 32-bit one is only built.
# Usage: scripts/windows-test.sh [extra ctest arguments, e.g. -R binding]
# With CI=true the build treats warnings as errors.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=scripts/lib/xserver.sh
source "$QINGLAN_ROOT/scripts/lib/xserver.sh"
# shellcheck source=scripts/lib/test_session.sh
source "$QINGLAN_ROOT/scripts/lib/test_session.sh"

BUILD=$WINDOWS_TEST_BUILD
BUILD64=$WINDOWS_TEST_BUILD64

ensure_packages "${WINDOWS_PACKAGES[@]}"
use_runnable_wine
configure_windows_test_build
build "$BUILD"
configure_windows_test_build64
build "$BUILD64"
suite=$BUILD smoke=$BUILD64
if ! runs_i386_programs; then
  log "WARNING: this machine runs no 32-bit programs; the tests run on the 64-bit build"
  suite=$BUILD64 smoke=''
fi

trap stop_test_session EXIT
trap 'exit 130' INT TERM
start_test_session

# A Wine prefix of this run's own, made once before the tests, so no test
# pays for it and nothing of another prefix leaks in. Wine's diagnostics and
# its offers to install its .NET and HTML engines stay off. So do its sound
# drivers: these machines have no sound card, and what Wine's drivers then
# do depends on the machine (a 2-core CI run found a device that never
# finished a playback, and the test's process then hung at exit), so the
# tests meet the one case they can check here, no audio device at all.
export WINEPREFIX=$TEST_SCRATCH/wine WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winealsa.drv,winepulse.drv,wineoss.drv="
log "making the Wine prefix"
wine wineboot --init >/dev/null 2>&1 || die "wineboot failed"
# Wine hides every file whose name starts with a dot; Windows hides only what
# carries the attribute, and the tests look for the attribute.
wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1 ||
  die "cannot set ShowDotFiles"
log "running the Windows tests of $suite under Wine"
status=0
ctest --test-dir "$suite" --output-on-failure -j "$(nproc)" "$@" || status=$?
# The whole suite once is enough: the 64-bit build's differences (pointer
# sizes, calling conventions) show at compile time and in the program's start.
if [[ -n $smoke ]] && ((status == 0 && $# == 0)); then
  log "running the 64-bit program's start-up test under Wine"
  ctest --test-dir "$smoke" --output-on-failure -R '^win32_program_test$' || status=$?
fi
wineserver --kill 2>/dev/null || true
# Copies of the prefix for another DPI (scripts/lib/wine_at_dpi.sh).
for prefix in "$WINEPREFIX"-dpi*/; do
  [[ ! -d $prefix ]] || WINEPREFIX=$prefix wineserver --kill 2>/dev/null || true
done
exit "$status"
