# shellcheck shell=bash
# Shared by the set-up scripts: packages, Chinese fonts, CMake builds.
# Source it; it sets QINGLAN_ROOT to the repository's top folder.

QINGLAN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# What a build and a headless test run need on Debian 12.
# shellcheck disable=SC2034  # used by the scripts that source this file
BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-webengine-dev qt6-multimedia-dev libqt6opengl6-dev libgl-dev
  libcurl4-openssl-dev libmpg123-dev libx11-dev libxtst-dev
  libgtest-dev libgmock-dev googletest
  xvfb xauth openbox x11-utils x11-xkb-utils
  fonts-wqy-zenhei fonts-arphic-uming fontconfig
  gstreamer1.0-plugins-base xdg-utils
  python3 lame openssl bats
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0  # a screen reader's view, over AT-SPI
)

# What scripts/sanitize.sh and scripts/lint.sh need on top of BUILD_PACKAGES
# (llvm brings llvm-symbolizer, which gives the sanitizers' reports file names
# and line numbers).
# shellcheck disable=SC2034  # used by the scripts that source this file
SANITIZE_PACKAGES=(llvm)
# The MinGW-w64 compiler gives clang-tidy the Windows sources' commands and
# the C++ library headers they are read with.
# shellcheck disable=SC2034
LINT_PACKAGES=(clang clang-format clang-tidy shellcheck g++-mingw-w64-x86-64-posix)
# The Windows cross-build and its tests under Wine (scripts/windows-test.sh):
# the 32-bit program is what users get, the 64-bit one is built beside it.
# 32-bit Wine (wine32:i386, through Debian's i386 architecture, which
# ensure_packages adds) only where the machine runs 32-bit x86 programs.
# shellcheck disable=SC2034
WINDOWS_PACKAGES=(
  cmake ninja-build g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix googletest wine wine64
  xvfb xauth openbox x11-utils fonts-wqy-zenhei fonts-arphic-uming fontconfig
)
# The smallest 32-bit x86 Linux program: it exits with status 0.
I386_PROBE=f0VMRgEBAQAAAAAAAAAAAAIAAwABAAAAVIAECDQAAAAAAAAAAAAAADQAIAABAAAAAAAAAAEAAAAAAAAAAIAECACABAhdAAAAXQAAAAUAAAAAEAAAuAEAAAAx282A

# Whether this machine runs 32-bit x86 programs. A kernel without IA32
# emulation does not, and then 32-bit Wine cannot start either.
runs_i386_programs() {
  local probe status=0
  probe=$(mktemp)
  base64 -d <<<"$I386_PROBE" >"$probe"
  chmod +x "$probe"
  "$probe" 2>/dev/null || status=$?
  rm -f "$probe"
  return "$status"
}
if runs_i386_programs; then WINDOWS_PACKAGES+=(wine32:i386); fi

# The toolchain file of the Windows program users get: 32 bits, or 64 where
# 32-bit programs cannot run under Wine (a kernel without IA32 emulation).
user_windows_toolchain() {
  if runs_i386_programs; then
    echo "$QINGLAN_ROOT/cmake/toolchain-mingw32.cmake"
  else
    log "32-bit Windows programs cannot run here: using the 64-bit build"
    echo "$QINGLAN_ROOT/cmake/toolchain-mingw64.cmake"
  fi
}

log() { printf '==> %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

missing_packages() {
  local p
  for p in "$@"; do
    [[ $(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null) == ii* ]] || echo "$p"
  done
}

as_root() {
  if [[ $(id -u) == 0 ]]; then "$@"
  elif command -v sudo >/dev/null; then sudo "$@"
  else die "root is needed for: $*"
  fi
}

# How long apt-get waits for another package manager (an upgrade that runs by
# itself after boot, another install) to let go of its lock.
APT_LOCK_WAIT_SECONDS=${QINGLAN_APT_LOCK_WAIT_SECONDS:-600}

# apt-get, noninteractive, with its output on standard error. When another
# package manager holds a lock it waits, up to APT_LOCK_WAIT_SECONDS in all:
# apt's own DPkg::Lock::Timeout covers dpkg's lock, but "update" fails at once
# on the package lists' lock, so a refusal over a lock is also tried again.
apt_get() {
  local deadline=$((SECONDS + APT_LOCK_WAIT_SECONDS)) errors status said=false
  errors=$(mktemp)
  while true; do
    status=0
    # English messages, so that a refusal over a lock can be told apart.
    as_root env DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 \
      apt-get -o "DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0))" "$@" \
      </dev/null >&2 2>"$errors" || status=$?
    if ((status == 0 || SECONDS >= deadline)) || ! grep -q 'Could not get lock' "$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    $said || log "another package manager holds apt's lock; waiting up to $APT_LOCK_WAIT_SECONDS s for it"
    said=true
    sleep 1
  done
}

# Installs whichever of the packages are missing; asks apt nothing when none is.
ensure_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  ((${#missing[@]} == 0)) && return 0
  log "installing ${missing[*]}"
  if [[ ${missing[*]} == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  apt_get update -qq || return
  apt_get install -y -qq "${missing[@]}"
}

# The windows ask for 宋体 / SimSun; alias them to a Song face we ship with.
ensure_chinese_fonts() {
  local conf=55-qinglan-cjk.conf
  local src=$QINGLAN_ROOT/scripts/fontconfig/$conf dst=/etc/fonts/conf.d/$conf
  if ! cmp -s "$src" "$dst"; then
    log "installing $dst"
    as_root install -m 644 "$src" "$dst"
  fi
  local face
  for face in 宋体 SimSun; do
    [[ $(fc-match -f '%{family}' "$face") == *"AR PL UMing"* ]] ||
      die "fc-match $face does not give AR PL UMing: $(fc-match "$face")"
  done
}

# Generates the zh_CN.UTF-8 locale when the machine lacks it (Debian ships
# only the ones named in /etc/locale.gen).
ensure_chinese_locale() {
  locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8' && return 0
  ensure_packages locales
  log "generating the zh_CN.UTF-8 locale"
  grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
    echo 'zh_CN.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen --keep-existing >&2 || die "locale-gen failed"
}

# Debian's `wine` starts the 32-bit loader whenever wine32 is installed, and a
# kernel without 32-bit support (some virtual machines) refuses it with "Exec
# format error". The program and its tests are 64-bit, so there the 64-bit
# loader runs them: scripts/wine64 goes first on PATH. Call after
# ensure_packages, before configuring a build that runs Wine.
WINE_LOADERS=/usr/lib/wine
use_runnable_wine() {
  [[ -x $WINE_LOADERS/wine && -x $WINE_LOADERS/wine64 ]] || return 0
  "$WINE_LOADERS/wine" --version >/dev/null 2>&1 && return 0
  log "this machine cannot run 32-bit Wine; using its 64-bit loader"
  PATH=$QINGLAN_ROOT/scripts/wine64:$PATH
}

# Copies standard input to standard error without what the sound system and
# the browser engine say about the machine (no sound card, a graphics path
# they cannot use): nothing a player can act on. The program's own lines pass.
drop_system_noise() {
  grep --line-buffered -v -E '^ALSA lib |^\[[0-9/.:]+:(VERBOSE[0-9]*|INFO|WARNING|ERROR):' >&2 || true
}

# Configures an out-of-source Ninja build in dir with the given cache settings.
# CMake runs only when the dir is new or the settings differ from the last run;
# ninja itself re-runs it when a CMakeLists.txt changes.
configure_build() {
  local dir=$1
  shift
  local stamp=$dir/.qinglan-configure-args
  if [[ -f $dir/CMakeCache.txt ]] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    log "$dir was configured with another generator: starting it afresh"
    rm -rf "$dir"
  fi
  if [[ -f $dir/build.ninja && -f $stamp ]] && [[ $(cat "$stamp") == "$*" ]]; then
    return 0
  fi
  log "configuring $dir"
  mkdir -p "$dir"
  cmake -S "$QINGLAN_ROOT" -B "$dir" -G Ninja "$@" >"$dir/cmake-output.log" 2>&1 ||
    { cat "$dir/cmake-output.log" >&2; die "cmake failed for $dir"; }
  printf '%s' "$*" >"$stamp"
}

build() {
  local dir=$1
  shift
  log "building $dir ${*:-(all)}"
  nice -n 5 ninja -C "$dir" "$@" >&2 || die "build failed in $dir"
}

# Waits up to timeout seconds for a command to succeed.
wait_until() {
  local timeout=$1 deadline
  shift
  deadline=$((SECONDS + timeout))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# The warnings setting for a build: in CI (CI=true) every warning is an error.
werror_setting() {
  if [[ ${CI:-} == true ]]; then echo -DQINGLAN_WERROR=ON; else echo -DQINGLAN_WERROR=OFF; fi
}

# The builds of scripts/test.sh and scripts/windows-test.sh, configured in one
# place: scripts/package-test.sh packs them and, with the same settings, finds
# them built. The Windows ones run Wine: call use_runnable_wine first.
TEST_BUILD=$QINGLAN_ROOT/build
WINDOWS_TEST_BUILD=$QINGLAN_ROOT/build-windows
WINDOWS_TEST_BUILD64=$QINGLAN_ROOT/build-windows64
configure_test_build() { configure_build "$TEST_BUILD" "$(werror_setting)"; }
configure_windows_test_build() {
  configure_build "$WINDOWS_TEST_BUILD" "-DCMAKE_TOOLCHAIN_FILE=$QINGLAN_ROOT/cmake/toolchain-mingw32.cmake" \
    "-DQINGLAN_WINE=$(command -v wine)" "$(werror_setting)"
}
configure_windows_test_build64() {
  configure_build "$WINDOWS_TEST_BUILD64" "-DCMAKE_TOOLCHAIN_FILE=$QINGLAN_ROOT/cmake/toolchain-mingw64.cmake" \
    -DQINGLAN_BUILD_BENCH=OFF "-DQINGLAN_WINE=$(command -v wine)" "$(werror_setting)"
}
