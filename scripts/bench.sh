#!/usr/bin/env bash
# Builds and runs every benchmark in bench/ against the demo server, on a
# headless X server of its own, and prints each figure beside its goal.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=scripts/lib/xserver.sh
source "$QINGLAN_ROOT/scripts/lib/xserver.sh"
# shellcheck source=scripts/lib/demo.sh
source "$QINGLAN_ROOT/scripts/lib/demo.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
ensure_chinese_fonts
trap 'stop_demo_server; stop_headless_x' EXIT
trap 'exit 130' INT TERM
start_headless_x
start_demo_server
configure_demo_build
build "$DEMO_BUILD" bench/all

status=0
while IFS= read -r bench; do
  log "running ${bench#"$DEMO_BUILD"/}"
  "$bench" || { status=1; echo "${bench##*/} failed" >&2; }
done < <(find "$DEMO_BUILD/bench" -mindepth 2 -maxdepth 2 -type f -executable | sort)
exit "$status"
