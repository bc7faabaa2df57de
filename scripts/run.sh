#!/usr/bin/env bash
# Builds the program against the demo server and starts it.
# With a display it runs there. Without one it runs on a headless X server,
# and once its windows show, a screenshot of each goes to a folder it prints.
# Ctrl-C (or the program's end) stops everything it started.
# Usage: scripts/run.sh [--screenshots-only]   (the latter stops after the shots)
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=scripts/lib/xserver.sh
source "$QINGLAN_ROOT/scripts/lib/xserver.sh"
# shellcheck source=scripts/lib/demo.sh
source "$QINGLAN_ROOT/scripts/lib/demo.sh"

# Pages keep loading after the windows show; give them this long.
SETTLE_SECONDS=${QINGLAN_SETTLE_SECONDS:-5}

screenshots_only=false
case ${1:-} in
  '') ;;
  --screenshots-only) screenshots_only=true ;;
  *) die "usage: $0 [--screenshots-only]" ;;
esac

# Viewable client windows of process $1, one id a line (needs a window manager).
program_windows() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    [[ $(xprop -id "$id" _NET_WM_PID 2>/dev/null) == *"= $1" ]] || continue
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
  return 0
}

has_windows() { [[ -n $(program_windows "$1") ]]; }

# One PNG per open window of process $1, frame included, into folder $2.
take_screenshots() {
  local id title n=0
  mkdir -p "$2"
  for id in $(program_windows "$1"); do
    n=$((n + 1))
    title=$(xprop -id "$id" _NET_WM_NAME | sed -n 's/^[^=]*= "\(.*\)"$/\1/p')
    import -window "$id" -frame "$2/window-$n.png"
    printf '  %s  %s\n' "$2/window-$n.png" "$title"
  done
}

ensure_packages "${BUILD_PACKAGES[@]}" imagemagick
ensure_chinese_fonts
program_pid=''
# The program goes before its X server does, so it ends quietly (a lost
# display would make it say so on its way out).
stop_program() {
  [[ -z $program_pid ]] && return 0
  kill "$program_pid" 2>/dev/null || return 0
  (sleep 5 && kill -KILL "$program_pid" 2>/dev/null) &
  local reaper=$!
  wait "$program_pid" 2>/dev/null || true
  kill "$reaper" 2>/dev/null || true
}
trap 'stop_program; stop_demo_server; stop_headless_x; [[ -z ${runtime_dir:-} ]] || rm -rf "$runtime_dir"' EXIT
trap 'exit 130' INT TERM

start_demo_server
configure_demo_build
build "$DEMO_BUILD" qinglan
program=$(find "$DEMO_BUILD" -maxdepth 2 -type f -executable -name qinglan | head -n1)
[[ -n $program ]] || die "no qinglan executable in $DEMO_BUILD"

headless=false
if [[ -z ${DISPLAY:-} ]]; then
  headless=true
  start_headless_x
fi
log "starting $program"
# Qt warns about a missing runtime folder (a root or headless session): the
# program gets one of its own then. The engine logs only what stops it.
runtime_dir=''
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
  runtime_dir=$(mktemp -d)
  export XDG_RUNTIME_DIR=$runtime_dir
fi
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:+$QTWEBENGINE_CHROMIUM_FLAGS }--log-level=3"
"$program" 2> >(drop_system_noise) &
program_pid=$!

if $headless; then
  wait_until 60 has_windows "$program_pid" || die "the program showed no window"
  sleep "$SETTLE_SECONDS"
  shots=$DEMO_BUILD/screenshots/$(date +%Y%m%d-%H%M%S)
  echo "screenshots in $shots:"
  take_screenshots "$program_pid" "$shots"
  $screenshots_only && exit 0
  echo "the program runs on DISPLAY=$DISPLAY; Ctrl-C ends it"
fi
wait "$program_pid"
