# shellcheck shell=bash
# A headless X server with a window manager, for tests, screenshots and benches.
# Source after common.sh. start_headless_x exports DISPLAY; stop_headless_x ends
# what it started.

XVFB_PID=
OPENBOX_PID=

# Xvfb has said its display number, or has given up.
xvfb_settled() { [[ -s $1 ]] || ! kill -0 "$XVFB_PID" 2>/dev/null; }

x_server_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# QINGLAN_TEST_DISPLAY (a number, or :number) asks for that display, say to
# look at a run with a viewer; otherwise Xvfb picks a free one.
start_headless_x() {
  local display_file wanted=${QINGLAN_TEST_DISPLAY:-}
  wanted=${wanted#:}
  [[ -z $wanted || $wanted =~ ^[0-9]+$ ]] ||
    die "QINGLAN_TEST_DISPLAY must be a display number, not $QINGLAN_TEST_DISPLAY"
  display_file=$(mktemp)
  # -displayfd tells us the number once the server listens (the one asked
  # for, or one it picked itself).
  Xvfb ${wanted:+":$wanted"} -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$display_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  wait_until 10 xvfb_settled "$display_file"
  [[ -s $display_file ]] || die "Xvfb did not start${wanted:+ on :$wanted (is that display in use?)}"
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

# Viewable top-level windows whose title (_NET_WM_NAME) matches the grep
# arguments (a pattern, or -F and a text), one id a line. xprop prints titles
# as UTF-8 only in a UTF-8 locale.
viewable_windows_titled() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    LC_ALL=C.UTF-8 xprop -id "$id" _NET_WM_NAME 2>/dev/null | LC_ALL=C.UTF-8 grep -q "$@" || continue
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
  return 0
}
