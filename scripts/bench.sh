#!/usr/bin/env bash
# Builds and runs every benchmark in bench/ against the demo server, on a
# headless X server of its own, and prints each figure beside its goal; then
# qinglan.exe's start-up under Wine (scripts/bench-windows.sh).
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

# Each figure is printed beside the reference it was measured against in the
# same run and its goal; the lines with a goal are gathered again at the end.
log "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
figures=$(mktemp)
trap 'rm -f "$figures"; stop_demo_server; stop_headless_x' EXIT
status=0
while IFS= read -r bench; do
  log "running ${bench#"$DEMO_BUILD"/}"
  "$bench" | tee -a "$figures" || { status=1; echo "${bench##*/} failed" >&2; }
done < <(find "$DEMO_BUILD/bench" -mindepth 2 -maxdepth 2 -type f -executable | sort)
# qinglan.exe under Wine, on an X server and in a Wine prefix of its own.
log "running scripts/bench-windows.sh"
"$QINGLAN_ROOT/scripts/bench-windows.sh" | tee -a "$figures" ||
  { status=1; echo "bench-windows.sh failed" >&2; }
log "load after: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "Figures with a goal:"
grep -i 'goal' "$figures" || true
exit "$status"
