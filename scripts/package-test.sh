#!/usr/bin/env bash
# Makes the packages (scripts/package.sh) and installs each the way a user
# does, headless:
# - the Debian package, unpacked into a throw-away root, started from there
#   with a fresh HOME: 主窗口 shows, its Save writes the options under that
#   HOME and nothing is written into the package's folders;
# - under Wine, an installer of the 32-bit program built against the demo
#   server (the installed program's text server is fixed at build time, so the
#   test packages the demo build: the same installer script around the same
#   program, with the settings of a server the test runs): silent install,
#   shortcut and Add/Remove Programs entry, the installed program shows
#   主窗口 with the server's texts, a second install over the first, silent
#   uninstall, nothing left but the user's options;
# - the portable zip unpacked into a read-only folder: the program runs and
#   writes nothing there.
# Installers made by NSIS are 32-bit programs: where the machine runs no
# 32-bit programs (a kernel without IA32 emulation) the installer's checks
# cannot run and are left out with a warning, and the portable program is
# tried in its 64-bit build.
# Usage: scripts/package-test.sh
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

WINDOWS_DEMO_BUILD=$QINGLAN_ROOT/build-windows-demo
# Generous: under load the program's start under Wine takes tens of seconds.
START_LIMIT=180

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" xdotool
ensure_chinese_fonts
use_runnable_wine

scratch=$(mktemp -d)
program_pid=''
stop_all() {
  [[ -z $program_pid ]] || kill "$program_pid" 2>/dev/null || true
  [[ -z ${WINEPREFIX:-} ]] || wineserver --kill 2>/dev/null || true
  stop_demo_server
  stop_headless_x
  [[ ! -d $scratch/portable ]] || chattr -R -i "$scratch/portable" 2>/dev/null || true
  chmod -R u+w "$scratch" 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_all EXIT
trap 'exit 130' INT TERM
failures=0
fail() {
  printf 'FAILED: %s\n' "$*" >&2
  failures=$((failures + 1))
}
pass() { printf 'ok: %s\n' "$*" >&2; }

scripts_dir=$QINGLAN_ROOT/scripts
"$scripts_dir/package.sh" --out "$scratch/dist"
# A second run packs the same builds again: the same bytes, whatever the time.
"$scripts_dir/package.sh" --out "$scratch/dist-again"
for made in "$scratch"/dist/*; do
  if cmp -s "$made" "$scratch/dist-again/$(basename "$made")"; then
    pass "$(basename "$made"): the same bytes when made again"
  else
    fail "$(basename "$made"): other bytes when made again"
  fi
done
start_headless_x

# A viewable top-level window whose name contains the text, one id a line.
windows_named() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -qF "$1" || continue
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
  return 0
}
has_window_named() { [[ -n $(windows_named "$1") ]]; }

# Every file and link under a folder with its size and contents' sum.
tree_listing() {
  (cd "$1" && find . -printf '%y %p %s\n' | sort && find . -type f -print0 | sort -z |
    xargs -0 -r sha256sum)
}

# --- The Debian package ------------------------------------------------------
test_debian_package() {
  local deb root home before
  deb=$(find "$scratch/dist" -name '*.deb')
  root=$scratch/debian-root home=$scratch/debian-home
  mkdir -p "$root" "$home" "$scratch/runtime"
  chmod 700 "$scratch/runtime"
  dpkg-deb -x "$deb" "$root"
  before=$(tree_listing "$root")
  log "starting the packaged program from $root with HOME=$home"
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" \
    XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=xcb "$root/usr/bin/qinglan" \
    >"$scratch/debian-program.log" 2>&1 &
  program_pid=$!
  if ! wait_until "$START_LIMIT" has_window_named 青岚辅助; then
    fail "Debian package: no 主窗口 (青岚辅助) appeared"
    cat "$scratch/debian-program.log" >&2
  else
    pass "Debian package: 主窗口 shows"
    local main
    main=$(windows_named 青岚辅助 | head -n1)
    # "保存" (按钮9) at (8, 466) 85 × 29 in 主窗口's client area: its middle.
    xdotool windowactivate --sync "$main" mousemove --window "$main" 50 480 click 1 ||
      fail "Debian package: cannot click 保存"
    if wait_until 30 test -f "$home/.config/qinglan/options.ini"; then
      pass "Debian package: Save wrote $home/.config/qinglan/options.ini"
    else
      fail "Debian package: Save wrote no options under HOME"
    fi
  fi
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=''
  if [[ $(tree_listing "$root") == "$before" ]]; then
    pass "Debian package: nothing written into the package's folders"
  else
    fail "Debian package: the program changed its installed files:"
    diff <(echo "$before") <(tree_listing "$root") >&2 || true
  fi
}

test_debian_package

# --- Under Wine --------------------------------------------------------------
start_demo_server
# The build of scripts/run-windows.sh.
configure_build "$WINDOWS_DEMO_BUILD" "-DCMAKE_TOOLCHAIN_FILE=$(user_windows_toolchain)" \
  "-DQINGLAN_WINE=$(command -v wine)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQINGLAN_BUILD_TESTS=OFF \
  "${DEMO_SETTINGS[@]}"
build "$WINDOWS_DEMO_BUILD" qinglan
version=$(build_version "$WINDOWS_DEMO_BUILD")
installer=$scratch/qinglan-demo-setup.exe
make_windows_installer "$WINDOWS_DEMO_BUILD/app/qinglan.exe" "$installer" "$version"
official=$(python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1]).read().decode())' \
  "${DEMO_URL}buy/qinglanguanwang.txt") || die "the demo server gives no official site"

export WINEPREFIX=$scratch/wine WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winealsa.drv,winepulse.drv,wineoss.drv="
log "making the Wine prefix"
wine wineboot --init >/dev/null 2>&1 || die "wineboot failed"
wineserver --wait

# A Windows folder of the prefix's user as a path here.
windows_folder() {
  local path
  path=$(winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null)
  echo "${path%/}"
}
local_app_data=$(windows_folder LOCALAPPDATA)
app_data=$(windows_folder APPDATA)
install_dir=$local_app_data/Programs/青岚辅助
shortcut=$app_data/Microsoft/Windows/Start\ Menu/Programs/青岚辅助.lnk
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\qinglan'
emulation_key='HKCU\Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION'
options=$app_data/qinglan/options.ini

uninstall_entry() { wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r'; }

# Starts the program, waits for 主窗口 with the official site's address from
# the server in its caption, and ends it.
shows_main_window_with_texts() {
  local what=$1 program=$2
  wine "$program" >/dev/null 2>&1 &
  program_pid=$!
  if wait_until "$START_LIMIT" has_window_named "官网-$official"; then
    pass "$what: 主窗口 shows the official site from the server"
  else
    fail "$what: no 主窗口 with 官网-$official"
    xprop -root _NET_CLIENT_LIST >&2 || true
  fi
  kill "$program_pid" 2>/dev/null || true
  wineserver --kill 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=''
}

installed_files_present() {
  [[ -f $install_dir/qinglan.exe && -f $install_dir/uninstall.exe && -f $shortcut ]]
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
  local name value
  for name in DisplayName:青岚辅助 DisplayVersion:"$version" Publisher:青岚辅助开发组 \
    DisplayIcon:qinglan.exe UninstallString:uninstall.exe EstimatedSize:0x; do
    value=${name#*:}
    if uninstall_entry "${name%%:*}" | grep -qF "$value"; then
      pass "install: uninstall entry ${name%%:*} holds $value"
    else
      fail "install: uninstall entry ${name%%:*} lacks $value"
    fi
  done
  shows_main_window_with_texts "installed program" "$install_dir/qinglan.exe"
  [[ -f $install_dir/.qinglan_skin.dat ]] || fail "the installed program wrote no skin library"

  # The user's options, as a save leaves them.
  mkdir -p "$(dirname "$options")"
  printf '[options]\nkept=1\n' >"$options"

  log "installing again over the first"
  wine "$installer" /S || fail "the second install failed"
  wineserver --wait
  if installed_files_present && [[ $(uninstall_entry DisplayVersion) == *"$version"* ]]; then
    pass "second install: in place, entry kept"
  else
    fail "second install: files or entry missing"
  fi
  shows_main_window_with_texts "program after the second install" "$install_dir/qinglan.exe"

  log "uninstalling silently"
  wine "$install_dir/uninstall.exe" /S || fail "the uninstaller failed"
  # It goes on from a copy of itself in the temporary folder.
  wait_until 120 test ! -e "$install_dir" || fail "uninstall: $install_dir is still there"
  wineserver --wait
  [[ ! -e $shortcut ]] || fail "uninstall: the Start-menu shortcut is left"
  [[ -z $(uninstall_entry DisplayName) ]] || fail "uninstall: the uninstall entry is left"
  [[ -z $(wine reg query "$emulation_key" /v qinglan.exe 2>/dev/null | tr -d '\r') ]] ||
    fail "uninstall: the program's browser-emulation setting is left"
  local left
  left=$(find "$WINEPREFIX/drive_c" \( -iname '*qinglan*' -o -name '*青岚*' \) \
    ! -path "$app_data/qinglan" ! -path "$options" -print)
  [[ -z $left ]] || fail "uninstall: left behind: $left"
  if [[ $(cat "$options") == $'[options]\nkept=1' ]]; then
    pass "uninstall: the user's options are kept"
  else
    fail "uninstall: the user's options are gone or changed"
  fi
}

test_portable_zip() {
  local folder=$scratch/portable
  mkdir -p "$folder"
  unzip -q "$1" -d "$folder"
  local program
  program=$(find "$folder" -name qinglan.exe)
  # Read-only even for root: the immutable attribute.
  chmod -R a-w "$folder"
  if [[ $(id -u) == 0 ]]; then chattr -R +i "$folder" || die "chattr +i failed in $folder"; fi
  if touch "$(dirname "$program")/probe" 2>/dev/null; then
    die "the portable folder is writable after all"
  fi
  shows_main_window_with_texts "portable program in a read-only folder" "$program"
  if [[ -e $(dirname "$program")/.qinglan_skin.dat ]]; then
    fail "portable: a skin library appeared in the read-only folder"
  else
    pass "portable: nothing written into the read-only folder"
  fi
}

if runs_i386_programs; then
  test_installer
else
  log "WARNING: this machine runs no 32-bit programs: the installer's checks are left out"
fi
# The portable zip of the demo build: its texts come from the test's server.
make_portable_zip "$WINDOWS_DEMO_BUILD/app/qinglan.exe" "$scratch/qinglan-demo.zip" "$version"
test_portable_zip "$scratch/qinglan-demo.zip"

((failures == 0)) || die "$failures package check(s) failed"
log "every package check passed"
