#!/usr/bin/env bash
# Cross-builds qinglan.exe against the demo server and runs it under Wine.
# With a display it runs there. Without one it runs on a headless X server,
# and once its windows show, a screenshot of each goes to a folder it prints.
# Ctrl-C (or the program's end) stops everything it started.
# Usage: scripts/run-windows.sh [--screenshots-only]
#   --screenshots-only: after the start-up shots, opens 网页端窗口 (its button
#   "网页端启动") and from it 售后窗口 (its link "联系客服"), shoots each, and stops.
# QINGLAN_WINE_DPI=144 (or 120, 192) runs it as on a screen of that DPI, in a
# Wine prefix of its own whose LogPixels says so.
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
program_windows() { viewable_windows_titled '青岚辅助\|网页端\|售后'; }

has_windows() { [[ -n $(program_windows) ]]; }

# The viewable program window whose title matches the pattern.
window_titled() {
  local id
  for id in $(program_windows); do
    xprop -id "$id" _NET_WM_NAME | grep -q "$1" && echo "$id" && return 0
  done
  return 1
}

has_window_titled() { window_titled "$1" >/dev/null; }

# A screenshot of one window, frame included, as $shots/NAME.png.
shoot() {
  import -window "$2" -frame "$shots/$1.png"
  printf '  %s\n' "$shots/$1.png"
}

# Clicks the program's control with this text (a message to the control, so
# controls beyond a window's visible area are reached too), then waits for a
# window whose title matches the pattern and lets it settle.
open_window() {
  # The text goes through Wine's command line: UTF-8 whatever the locale.
  LC_ALL=C.UTF-8 wine "$BUILD/app/qinglan_click_control.exe" "$1" ||
    die "no control \"$1\" to click"
  wait_until 60 has_window_titled "$2" || die "no window titled $2 after clicking \"$1\""
  sleep "$SETTLE_SECONDS"
}

ensure_packages "${WINDOWS_PACKAGES[@]}" imagemagick
use_runnable_wine
ensure_chinese_fonts
ensure_chinese_locale
program_pid=''
stop_program() {
  [[ -z $program_pid ]] || kill "$program_pid" 2>/dev/null || true
  [[ -z ${WINEPREFIX:-} ]] || wineserver --kill 2>/dev/null || true
}
trap 'stop_program; stop_demo_server; stop_headless_x' EXIT
trap 'exit 130' INT TERM

start_demo_server
configure_build "$BUILD" "-DCMAKE_TOOLCHAIN_FILE=$(user_windows_toolchain)" "-DQINGLAN_WINE=$(command -v wine)" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQINGLAN_BUILD_TESTS=OFF "${DEMO_SETTINGS[@]}"
build "$BUILD" qinglan qinglan_click_control
program=$BUILD/app/qinglan.exe

headless=false
if [[ -z ${DISPLAY:-} ]]; then
  headless=true
  start_headless_x
fi
# A Wine prefix of the demo build's own, made on the first run; Wine's
# diagnostics and its offers to install its .NET and HTML engines stay off.
dpi=${QINGLAN_WINE_DPI:-96}
[[ $dpi =~ ^[0-9]+$ ]] || die "QINGLAN_WINE_DPI must be a number"
export WINEPREFIX=$BUILD/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[[ $dpi == 96 ]] || WINEPREFIX=$BUILD/wine-dpi$dpi
if [[ ! -d $WINEPREFIX ]]; then
  log "making the Wine prefix $WINEPREFIX"
  wine wineboot --init >/dev/null 2>&1 || die "wineboot failed"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >/dev/null 2>&1 || die "cannot set the prefix's DPI"
fi
# The windows ask for 宋体 / SimSun, which Wine lacks: the Song face the
# Linux program gets stands in (in prefixes of earlier runs too).
fonts_stamp=$WINEPREFIX/.qinglan-song-face
if [[ ! -f $fonts_stamp ]]; then
  for face in 宋体 SimSun; do
    LC_ALL=C.UTF-8 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" \
      /d 'AR PL UMing CN' /f >/dev/null 2>&1 || die "cannot set Wine's replacement for $face"
  done
  touch "$fonts_stamp"
fi
log "starting $program under Wine"
# As on a Chinese Windows: Wine's own texts (a message box's button) in
# Chinese, and the program's in the faces above.
LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine "$program" 2> >(drop_system_noise) &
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
    shoot "window-$n" "$id"
  done
  if $screenshots_only; then
    # Each shot before the next window opens over it.
    open_window 网页端启动 网页端
    shoot web-window "$(window_titled 网页端)"
    open_window 联系客服 售后
    shoot service-window "$(window_titled 售后)"
    exit 0
  fi
  echo "the program runs on DISPLAY=$DISPLAY; Ctrl-C ends it"
fi
wait "$program_pid"
