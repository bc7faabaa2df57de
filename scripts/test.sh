#!/usr/bin/env bash
# Builds the program and its tests and runs every test headless.
# Usage: scripts/test.sh [extra ctest arguments, e.g. -R demo]
# With CI=true the build treats warnings as errors.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=scripts/lib/xserver.sh
source "$QINGLAN_ROOT/scripts/lib/xserver.sh"
# shellcheck source=scripts/lib/test_session.sh
source "$QINGLAN_ROOT/scripts/lib/test_session.sh"

BUILD=$TEST_BUILD

ensure_packages "${BUILD_PACKAGES[@]}"
ensure_chinese_fonts
configure_test_build
build "$BUILD"

trap stop_test_session EXIT
trap 'exit 130' INT TERM
start_test_session

log "running the tests"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
