#!/usr/bin/env bash
# Cross-builds qinglan.exe against the demo server and runs it under Wine.
# With a display it runs there. Without one it runs on a headless X server,
# and once its windows show, a screenshot of each goes to a folder it prints.
# Ctrl-C (or the program's end) stops everything it started.
# Usage: scripts/run-windows.sh [--screenshots-only]   (the latter stops after the shots)
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=scripts/lib/xserver.sh
source "$QINGLAN_ROOT/scripts/lib/xserver.sh"
# shellcheck source=scripts/lib/demo.sh
source "$QINGLAN_ROOT/scripts/lib/demo.sh"

SETTLE_SECONDS=${QINGLAN_SETTLE_SECONDS:-5}
BUILD=$QINGLAN_ROOT/build-windows-demo

screenshots_only=false
case ${1:-} in
  '') ;;
  --screenshots-only) screenshots_only=true ;;
  *) die "usage: $0 [--screenshots-only]" ;;
esac

# Viewable client windows whose title names the program, one id a line.
program_windows() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q '青岚辅助\|网页端\|售后' || continue
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
  return 0
}

has_windows() { [[ -n $(program_windows) ]]; }

ensure_packages "${WINDOWS_PACKAGES[@]}" imagemagick
program_pid=''
stop_program() {
  [[ -z $program_pid ]] || kill "$program_pid" 2>/dev/null || true
  [[ -z ${WINEPREFIX:-} ]] || wineserver --kill 2>/dev/null || true
}
trap 'stop_program; stop_demo_server; stop_headless_x' EXIT
trap 'exit 130' INT TERM

start_demo_server
configure_build "$BUILD" "-DCMAKE_TOOLCHAIN_FILE=$QINGLAN_ROOT/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQINGLAN_BUILD_TESTS=OFF "${DEMO_SETTINGS[@]}"
build "$BUILD" qinglan
program=$BUILD/app/qinglan.exe

headless=false
if [[ -z ${DISPLAY:-} ]]; then
  headless=true
  start_headless_x
fi
# A Wine prefix of the demo build's own, made on the first run; Wine's
# diagnostics and its offers to install its .NET and HTML engines stay off.
export WINEPREFIX=$BUILD/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -d $WINEPREFIX ]]; then
  log "making the Wine prefix $WINEPREFIX"
  wine wineboot --init >/dev/null 2>&1 || die "wineboot failed"
fi
log "starting $program under Wine"
wine "$program" &
program_pid=$!

if $headless; then
  wait_until 60 has_windows || die "the program showed no window"
  sleep "$SETTLE_SECONDS"
  shots=$BUILD/screenshots/$(date +%Y%m%d-%H%M%S)
  mkdir -p "$shots"
  echo "screenshots in $shots:"
  n=0
  for id in $(program_windows); do
    n=$((n + 1))
    import -window "$id" -frame "$shots/window-$n.png"
    printf '  %s\n' "$shots/window-$n.png"
  done
  $screenshots_only && exit 0
  echo "the program runs on DISPLAY=$DISPLAY; Ctrl-C ends it"
fi
wait "$program_pid"
