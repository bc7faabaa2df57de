#!/usr/bin/env bash
# Start-up time, memory, idle processor time and wineserver requests of
# qinglan.exe under Wine against a bare Win32 window with one browser control
# and against the floor prototype (主窗口's controls and fonts, nothing else;
# bench/wine_startup), on a headless X server of its own against the demo
# server, in a Wine prefix made afresh for the run. Ends with a summary table.
# scripts/bench.sh runs it after the Linux benchmarks; it also runs alone.
# Usage: scripts/bench-windows.sh [--repetitions N] [--traced-starts N]
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=scripts/lib/xserver.sh
source "$QINGLAN_ROOT/scripts/lib/xserver.sh"
# shellcheck source=scripts/lib/demo.sh
source "$QINGLAN_ROOT/scripts/lib/demo.sh"

WINDOWS_BUILD=$QINGLAN_ROOT/build-windows-demo

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
use_runnable_wine
toolchain=$(user_windows_toolchain)
strip_tool=$(sed -n 's/^set(QINGLAN_MINGW_PREFIX \(.*\))$/\1/p' "$toolchain")-strip
ensure_chinese_fonts
scratch=$(mktemp -d)
stop_wine() {
  [[ -z ${WINEPREFIX:-} ]] || wineserver --kill 2>/dev/null || true
  rm -rf "$scratch"
}
trap 'stop_wine; stop_demo_server; stop_headless_x' EXIT
trap 'exit 130' INT TERM
start_demo_server
# The same build as scripts/run-windows.sh's, with the yardsticks beside it.
# 32-bit where this machine runs 32-bit programs; else 64-bit, started by
# Wine's 64-bit loader (use_runnable_wine).
configure_build "$WINDOWS_BUILD" "-DCMAKE_TOOLCHAIN_FILE=$toolchain" "-DQINGLAN_WINE=$(command -v wine)" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQINGLAN_BUILD_TESTS=OFF "${DEMO_SETTINGS[@]}"
build "$WINDOWS_BUILD" qinglan wine_bare_window wine_floor_prototype wine_page_visit
configure_demo_build
build "$DEMO_BUILD" wine_startup_bench
start_headless_x

# Wine's diagnostics and its offers to install its .NET and HTML engines stay
# off, as in the tests.
export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
log "making the Wine prefix"
wine wineboot --init >/dev/null 2>&1 || die "wineboot failed"
wineserver --wait
# Both run stripped, as a user gets them: Wine reads a MinGW program's image
# into memory whole, and the build's debugging sections would count as the
# program's resident memory (about 18 MiB for qinglan.exe).
mkdir -p "$scratch/programs"
"$strip_tool" -o "$scratch/programs/qinglan.exe" "$WINDOWS_BUILD/app/qinglan.exe"
"$strip_tool" -o "$scratch/programs/bare_window.exe" \
  "$WINDOWS_BUILD/bench/wine_startup/wine_bare_window.exe"
"$strip_tool" -o "$scratch/programs/floor_prototype.exe" \
  "$WINDOWS_BUILD/bench/wine_startup/wine_floor_prototype.exe"
design=$(printf '%s\n' "${DEMO_SETTINGS[@]}" | sed -n 's/^-DMAIN_BROWSER_DESIGN_ADDRESS=//p')
"$DEMO_BUILD/bench/wine_startup/helpers/wine_startup_bench" \
  --program "$scratch/programs/qinglan.exe" --bare "$scratch/programs/bare_window.exe" \
  --floor "$scratch/programs/floor_prototype.exe" \
  --address "$design" "$@"

# How long a click on a tab keeps the user waiting: every page's first and
# later visit in the program as qinglan.exe puts it together, clicked at once,
# half a second after the window showed (a quick user) and once the pages
# were made in idle time.
"$strip_tool" -o "$scratch/programs/page_visit.exe" \
  "$WINDOWS_BUILD/bench/page_visit/wine_page_visit.exe"
wine "$scratch/programs/page_visit.exe" --start-only >/dev/null 2>&1 || true
for _ in 1 2 3; do
  for settle in 0 500 3000; do
    echo "== settle $settle"
    wine "$scratch/programs/page_visit.exe" --settle "$settle" 2>/dev/null ||
      die "wine_page_visit.exe failed"
  done
done | python3 "$QINGLAN_ROOT/scripts/lib/page_visits.py"
