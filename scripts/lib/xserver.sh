# shellcheck shell=bash
# A headless X server with a window manager, for tests, screenshots and benches.
# Source after common.sh. start_headless_x exports DISPLAY; stop_headless_x ends
# what it started.

XVFB_PID=
OPENBOX_PID=

x_server_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_headless_x() {
  local display_file
  display_file=$(mktemp)
  # -displayfd: Xvfb picks a free display itself and tells us its number.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  wait_until 10 test -s "$display_file" || die "Xvfb did not start"
  DISPLAY=":$(head -n1 "$display_file")"
  export DISPLAY
  rm -f "$display_file"
  openbox >/dev/null 2>&1 &
  OPENBOX_PID=$!
  wait_until 10 x_server_ready || die "openbox did not start on $DISPLAY"
  log "headless X on $DISPLAY"
}

# Safe in an EXIT trap under set -e: nothing here fails.
stop_headless_x() {
  [[ -z $OPENBOX_PID ]] || kill "$OPENBOX_PID" 2>/dev/null || true
  [[ -z $XVFB_PID ]] || kill "$XVFB_PID" 2>/dev/null || true
  OPENBOX_PID=''
  XVFB_PID=''
  return 0
}
