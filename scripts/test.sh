#!/usr/bin/env bash
# Builds the program and its tests and runs every test headless.
# Usage: scripts/test.sh [extra ctest arguments, e.g. -R demo]
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=scripts/lib/xserver.sh
source "$QINGLAN_ROOT/scripts/lib/xserver.sh"

BUILD=$QINGLAN_ROOT/build

ensure_packages "${BUILD_PACKAGES[@]}"
ensure_chinese_fonts
configure_build "$BUILD"
build "$BUILD"

# Tests get their own X server (x11-labelled tests take turns on it) and their
# own runtime and config folders, so nothing of the user's session leaks in.
scratch=$(mktemp -d)
trap 'stop_headless_x; rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM
start_headless_x
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config

log "running the tests"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
