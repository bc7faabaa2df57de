#!/usr/bin/env bash
# Installs each package the way a user does and starts the installed program,
# headless:
# - the Debian package, checked by lintian, desktop-file-validate and
#   appstreamcli, unpacked into a throw-away root and started from there with
#   a fresh HOME: 主窗口 shows the server's texts, its Save writes the options
#   under that HOME and nothing appears in the package's folders, the working
#   folder or /tmp;
# - under Wine, the installer: silent install, shortcut and Add/Remove
#   Programs entry, the installed program shows 主窗口 with the server's texts,
#   a second install over the first, silent uninstall, nothing left but the
#   user's options;
# - the portable zip unpacked into a read-only folder: the program runs and
#   writes nothing there.
# It packs the builds of scripts/test.sh and scripts/windows-test.sh with the
# packaging rules of scripts/package.sh (which makes release builds); after
# those scripts it builds nothing. The Windows program and its installer are
# 32-bit where the machine runs 32-bit programs, else the 64-bit build with
# an installer made from the same script for x86-64.
#
# The text server is fixed at build time and the program takes no proxy from
# the system, so to serve the packaged program its texts the test runs in a
# network of its own (a network and mount namespace): loopback only, an
# /etc/hosts that names the text server's host 127.0.0.1 with the demo server
# listening there, and a /tmp of its own. Nothing the program sends leaves the
# machine, and nothing of another run shares its /tmp.
# Usage: scripts/package-test.sh [--screenshots DIR]
#   --screenshots: also saves 主窗口 of each installed program as a PNG there.
set -euo pipefail
# xprop prints window names as UTF-8 only in a UTF-8 locale.
export LC_ALL=C.UTF-8
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=scripts/lib/xserver.sh
source "$QINGLAN_ROOT/scripts/lib/xserver.sh"
# shellcheck source=scripts/lib/demo.sh
source "$QINGLAN_ROOT/scripts/lib/demo.sh"
# shellcheck source=scripts/lib/package.sh
source "$QINGLAN_ROOT/scripts/lib/package.sh"

# Generous: under load the program's start under Wine takes tens of seconds.
START_LIMIT=180

shots=''
case ${1:-} in
  '') ;;
  --screenshots) shots=$(realpath -m "${2:?--screenshots needs a folder}") ;;
  *) die "usage: $0 [--screenshots DIR]" ;;
esac
[[ $shots != /tmp/* ]] || die "the screenshots' folder must be outside /tmp: the test has a /tmp of its own"

if [[ -z ${QINGLAN_OWN_NETWORK:-} ]]; then
  ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" \
    xdotool iproute2 util-linux ${shots:+imagemagick}
  ensure_chinese_fonts
  namespace=(--net --mount)
  [[ $(id -u) == 0 ]] || namespace+=(--map-root-user)
  QINGLAN_OWN_NETWORK=1 exec unshare "${namespace[@]}" -- "$0" "$@"
fi

# --- In the test's own network and /tmp ---------------------------------------
ip link set lo up || die "cannot bring up loopback"
# A checkout inside /tmp (a fresh clone there) stays where it is: held open
# while the new /tmp covers it, then bound back at its own path.
checkout_fd=''
[[ $QINGLAN_ROOT != /tmp/* ]] || exec {checkout_fd}<"$QINGLAN_ROOT"
mount -t tmpfs -o mode=1777 qinglan-package-test /tmp || die "cannot mount a /tmp of its own"
if [[ -n $checkout_fd ]]; then
  mkdir -p "$QINGLAN_ROOT" || die "cannot make $QINGLAN_ROOT in the test's own /tmp"
  mount --no-canonicalize --bind "/proc/$$/fd/$checkout_fd" "$QINGLAN_ROOT" ||
    die "cannot keep the checkout $QINGLAN_ROOT under the test's own /tmp"
  exec {checkout_fd}<&-
fi
export TMPDIR=/tmp
use_runnable_wine

configure_test_build
build "$TEST_BUILD"
if runs_i386_programs; then
  windows_build=$WINDOWS_TEST_BUILD installer_target=x86-unicode
  configure_windows_test_build
else
  log "WARNING: this machine runs no 32-bit programs: the installer and the program are the 64-bit ones"
  windows_build=$WINDOWS_TEST_BUILD64 installer_target=amd64-unicode
  configure_windows_test_build64
fi
build "$windows_build" qinglan
version=$(build_version "$TEST_BUILD")

# The text server both builds name, as host and port.
cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }
text_server=$(cache_value "$TEST_BUILD" TEXT_SERVER)
[[ $(cache_value "$windows_build" TEXT_SERVER) == "$text_server" ]] ||
  die "$TEST_BUILD and $windows_build name different text servers"
[[ $text_server =~ ^http://([^/:]+)(:([0-9]+))?/?$ ]] ||
  die "the test serves only a plain-HTTP text server without a path, not $text_server"
text_host=${BASH_REMATCH[1]} text_port=${BASH_REMATCH[3]:-80}

scratch=$(mktemp -d)
printf '127.0.0.1 localhost %s\n::1 localhost\n' "$text_host" >"$scratch/hosts"
mount --bind "$scratch/hosts" /etc/hosts || die "cannot give the test its own /etc/hosts"
DEMO_HOST=127.0.0.1 DEMO_PREFERRED_PORT=$text_port
[[ $text_host =~ ^127\.[0-9.]+$ ]] && DEMO_HOST=$text_host
start_demo_server
[[ $DEMO_URL == "http://$DEMO_HOST:$text_port/" ]] || die "the demo server is not on port $text_port"
# Straight to the server, whatever proxy the environment names.
official=$(python3 -c 'import sys, urllib.request as r
print(r.build_opener(r.ProxyHandler({})).open(sys.argv[1]).read().decode("gbk"))' \
  "${DEMO_URL}buy/qinglanguanwang.txt") || die "the demo server gives no official site"

program_pid=''
bus_pid=''
read_only=''
stop_all() {
  [[ -z $program_pid ]] || kill "$program_pid" 2>/dev/null || true
  [[ -z $bus_pid ]] || kill "$bus_pid" 2>/dev/null || true
  [[ -z ${WINEPREFIX:-} ]] || wineserver --kill 2>/dev/null || true
  stop_demo_server
  stop_headless_x
  [[ -z $read_only ]] || umount "$read_only" 2>/dev/null || true
}
trap stop_all EXIT
trap 'exit 130' INT TERM
failures=0
fail() {
  printf 'FAILED: %s\n' "$*" >&2
  failures=$((failures + 1))
}
pass() { printf 'ok: %s\n' "$*" >&2; }

log "making the packages of $TEST_BUILD and $windows_build"
deb=$(make_debian_package "$TEST_BUILD" "$scratch/dist")
check_debian_package "$deb" && pass "$(basename "$deb"): no errors from lintian, desktop-file-validate, appstreamcli"
installer=$scratch/dist/qinglan-$version-setup.exe
make_windows_installer "$windows_build/app/qinglan.exe" "$installer" "$version" "$installer_target"
portable_zip=$scratch/dist/qinglan-$version-portable.zip
make_portable_zip "$windows_build/app/qinglan.exe" "$portable_zip" "$version"

start_headless_x
main_title="官网-$official"
has_main_window() { [[ -n $(viewable_windows_titled -F "$main_title") ]]; }
main_window() { viewable_windows_titled -F "$main_title" | head -n1; }
# 主窗口 as a PNG when asked for; the banner and the pages have a moment to draw.
shoot_main_window() {
  [[ -n $shots ]] || return 0
  mkdir -p "$shots"
  sleep 3
  import -window "$(main_window)" -frame "$shots/$1.png" || fail "no screenshot $1"
  log "screenshot: $shots/$1.png"
}

# Every file and link under a folder with its size and contents' sum.
tree_listing() {
  (cd "$1" && find . -printf '%y %p %s\n' | sort && find . -type f -print0 | sort -z |
    xargs -0 -r sha256sum)
}
# What /tmp holds besides the test's own scratch folder (and the checkout).
tmp_listing() {
  find /tmp -mindepth 1 \( -path "$scratch" -o -path "$QINGLAN_ROOT" \) -prune -o -printf '%y %p\n' |
    sort
}

# Whether a listing is unchanged; says what changed when not.
same_listing() {
  local what=$1 before=$2 after=$3
  if [[ $before == "$after" ]]; then
    pass "Debian package: nothing written into $what"
  else
    fail "Debian package: written into $what:"
    diff <(echo "$before") <(echo "$after") >&2 || true
  fi
}

# --- The Debian package ------------------------------------------------------
test_debian_package() {
  local root=$scratch/debian-root home=$scratch/debian-home work=$scratch/debian-work
  local runtime=$scratch/runtime root_before work_before tmp_before
  mkdir -p "$root" "$home" "$work" "$runtime"
  chmod 700 "$runtime"
  dpkg-deb -x "$deb" "$root"
  # A desktop session's bus, where a session keeps it: without one, D-Bus
  # would start a bus of its own with a socket in /tmp.
  dbus-daemon --session --nofork --address="unix:path=$runtime/bus" >/dev/null 2>&1 &
  bus_pid=$!
  wait_until 30 test -S "$runtime/bus" || die "the session bus did not start"
  root_before=$(tree_listing "$root") work_before=$(tree_listing "$work") tmp_before=$(tmp_listing)
  log "starting the packaged program from $root with HOME=$home"
  (cd "$work" && exec env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
    HOME="$home" XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus" \
    QT_QPA_PLATFORM=xcb "$root/usr/bin/qinglan") \
    >"$scratch/debian-program.log" 2>&1 &
  program_pid=$!
  if ! wait_until "$START_LIMIT" has_main_window; then
    fail "Debian package: no 主窗口 with $main_title"
    xprop -root _NET_CLIENT_LIST >&2 || true
    cat "$scratch/debian-program.log" >&2
  else
    pass "Debian package: 主窗口 shows the official site from the server"
    shoot_main_window debian-main-window
    local main
    main=$(main_window)
    # "保存" (按钮9) at (8, 466) 85 × 29 in 主窗口's client area: its middle.
    xdotool windowactivate --sync "$main" mousemove --window "$main" 50 480 click 1 ||
      fail "Debian package: cannot click 保存"
    if wait_until 30 test -s "$home/.config/qinglan/options.ini"; then
      pass "Debian package: Save wrote $home/.config/qinglan/options.ini"
    else
      fail "Debian package: Save wrote no options under HOME"
    fi
  fi
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=''
  same_listing "the package's folders" "$root_before" "$(tree_listing "$root")"
  same_listing "the working folder" "$work_before" "$(tree_listing "$work")"
  same_listing /tmp "$tmp_before" "$(tmp_listing)"
  log "what the program wrote under HOME:"
  (cd "$home" && find . -type f | sort) >&2
}

test_debian_package

# --- Under Wine --------------------------------------------------------------
export WINEPREFIX=$scratch/wine WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winealsa.drv,winepulse.drv,wineoss.drv="
log "making the Wine prefix"
wine wineboot --init >/dev/null 2>&1 || die "wineboot failed"
wineserver --wait

# Wine's console speaks the locale's code page, which has no Chinese in
# C.UTF-8: what holds Chinese is read from files, not from Wine's output.
windows_variable() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { realpath -m "$(wine winepath.exe -u "$1" 2>/dev/null | tr -d '\r')"; }
local_app_data_windows=$(windows_variable LOCALAPPDATA)
[[ $local_app_data_windows == [A-Z]:\\* ]] || die "no %LOCALAPPDATA% in the Wine prefix"
install_dir_windows=$local_app_data_windows\\Programs\\青岚辅助
install_dir=$(unix_path "$local_app_data_windows")/Programs/青岚辅助
app_data=$(unix_path "$(windows_variable APPDATA)")
shortcut=$app_data/Microsoft/Windows/Start\ Menu/Programs/青岚辅助.lnk
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\qinglan'
emulation_key='HKCU\Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION'
options=$app_data/qinglan/options.ini

# One value of the uninstall entry: a text as it is, a number as 0x...; empty
# without the entry. reg export writes UTF-16 with texts quoted and escaped.
uninstall_entry() {
  local file=$scratch/uninstall-entry.reg
  rm -f "$file"
  wine reg export "$uninstall_key" "$(wine winepath.exe -w "$file" | tr -d '\r')" /y >/dev/null 2>&1 ||
    return 0
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' | sed -n "s/^\"$1\"=//p" |
    sed -e 's/^dword:/0x/' -e 's/^"\(.*\)"$/\1/' -e 's/\\\(.\)/\1/g'
}

# Starts the program, waits for 主窗口 with the official site's address from
# the server in its caption, and ends it.
shows_main_window_with_texts() {
  local what=$1 program=$2 shot=${3:-}
  wine "$program" >/dev/null 2>&1 &
  program_pid=$!
  if wait_until "$START_LIMIT" has_main_window; then
    pass "$what: 主窗口 shows the official site from the server"
    [[ -z $shot ]] || shoot_main_window "$shot"
  else
    fail "$what: no 主窗口 with $main_title"
    xprop -root _NET_CLIENT_LIST >&2 || true
  fi
  kill "$program_pid" 2>/dev/null || true
  wineserver --kill 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=''
}

uninstall_entry_gone() { [[ -z $(uninstall_entry DisplayName) ]]; }

installed_files_present() {
  [[ -f $install_dir/qinglan.exe && -f $install_dir/uninstall.exe && -f $shortcut ]]
}

# The uninstall entry names the program, its version, publisher and icon,
# how to uninstall it and its size in KiB.
check_uninstall_entry() {
  local name value
  local -A expected=(
    [DisplayName]=青岚辅助 [DisplayVersion]=$version [Publisher]=青岚辅助开发组
    [DisplayIcon]="$install_dir_windows\\qinglan.exe,0"
    [UninstallString]="\"$install_dir_windows\\uninstall.exe\""
  )
  for name in "${!expected[@]}"; do
    value=$(uninstall_entry "$name")
    if [[ $value == "${expected[$name]}" ]]; then
      pass "install: uninstall entry $name is $value"
    else
      fail "install: uninstall entry $name is '$value', not '${expected[$name]}'"
    fi
  done
  value=$(uninstall_entry EstimatedSize)
  if [[ $value =~ ^0x[0-9a-f]+$ ]] && ((value > 0)); then
    pass "install: uninstall entry EstimatedSize is $((value)) KiB"
  else
    fail "install: uninstall entry EstimatedSize is '$value'"
  fi
}

test_installer() {
  log "installing silently"
  wine "$installer" /S || fail "the installer failed"
  wineserver --wait
  if installed_files_present; then
    pass "install: program, uninstaller and Start-menu shortcut are there"
  else
    fail "install: missing in $install_dir or $shortcut"
  fi
  check_uninstall_entry
  shows_main_window_with_texts "installed program" "$install_dir/qinglan.exe" windows-main-window
  if [[ -f $install_dir/.qinglan_skin.dat ]]; then
    pass "the installed program wrote its skin library beside itself"
  else
    fail "the installed program wrote no skin library"
  fi

  # The user's options, as a save leaves them.
  mkdir -p "$(dirname "$options")"
  printf '[options]\nkept=1\n' >"$options"

  log "installing again over the first"
  wine "$installer" /S || fail "the second install failed"
  wineserver --wait
  if installed_files_present && [[ $(uninstall_entry DisplayVersion) == "$version" ]]; then
    pass "second install: in place, entry kept"
  else
    fail "second install: files or entry missing"
  fi
  shows_main_window_with_texts "program after the second install" "$install_dir/qinglan.exe"

  log "uninstalling silently"
  wine "$install_dir/uninstall.exe" /S || fail "the uninstaller failed"
  # It goes on from a copy of itself in the temporary folder, and removes the
  # uninstall entry last.
  wait_until 120 uninstall_entry_gone || fail "uninstall: the uninstall entry is left"
  wineserver --wait
  [[ ! -e $install_dir ]] || fail "uninstall: $install_dir is still there"
  [[ ! -e $shortcut ]] || fail "uninstall: the Start-menu shortcut is left"
  ! wine reg query "$emulation_key" /v qinglan.exe >/dev/null 2>&1 ||
    fail "uninstall: the program's browser-emulation setting is left"
  local left
  left=$(find "$WINEPREFIX/drive_c" \( -iname '*qinglan*' -o -name '*青岚*' \) \
    ! -path "$app_data/qinglan" ! -path "$options" -print)
  if [[ -z $left ]]; then
    pass "uninstall: nothing of the program is left but the user's options"
  else
    fail "uninstall: left behind: $left"
  fi
  if [[ $(cat "$options") == $'[options]\nkept=1' ]]; then
    pass "uninstall: the user's options are kept"
  else
    fail "uninstall: the user's options are gone or changed"
  fi
}

test_portable_zip() {
  local folder=$scratch/portable program before
  mkdir -p "$folder"
  unzip -q "$portable_zip" -d "$folder"
  program=$(find "$folder" -name qinglan.exe)
  # Read-only even for root: a read-only mount of the folder.
  mount --bind "$folder" "$folder" && read_only=$folder
  mount -o remount,bind,ro "$folder" || die "cannot make $folder read-only"
  if touch "$(dirname "$program")/probe" 2>/dev/null; then
    die "the portable folder is writable after all"
  fi
  before=$(tree_listing "$folder")
  shows_main_window_with_texts "portable program in a read-only folder" "$program"
  if [[ $(tree_listing "$folder") == "$before" ]]; then
    pass "portable: nothing written into the read-only folder"
  else
    fail "portable: written into the read-only folder"
  fi
}

test_installer
test_portable_zip

((failures == 0)) || die "$failures package check(s) failed"
log "every package check passed"
