#!/usr/bin/env bash
# Builds the packages a user installs into dist/:
#   qinglan-VERSION-setup.exe   per-user Windows installer of the 32-bit program
#   qinglan-VERSION-win32.zip   the same program, portable
#   qinglan_VERSION_amd64.deb   Debian package of the Linux program
# and checks the Debian package with lintian, desktop-file-validate and
# appstreamcli. Release builds in build-package/ and build-package-windows/.
# Every file carries the last commit's time (or $SOURCE_DATE_EPOCH), so two
# runs on the same commit give the same bytes.
# Usage: scripts/package.sh [--out DIR] [-DNAME=value ...]
#   -D: build-time settings for both builds, e.g. -DTEXT_SERVER=http://texts.example.org
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=scripts/lib/package.sh
source "$QINGLAN_ROOT/scripts/lib/package.sh"

out=$QINGLAN_ROOT/dist
settings=()
while (($#)); do
  case $1 in
    --out) out=$(realpath -m "${2:?--out needs a folder}") && shift ;;
    -D?*) settings+=("$1") ;;
    *) die "usage: $0 [--out DIR] [-DNAME=value ...]" ;;
  esac
  shift
done

LINUX_BUILD=$QINGLAN_ROOT/build-package
WINDOWS_BUILD=$QINGLAN_ROOT/build-package-windows

ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
SOURCE_DATE_EPOCH=$(package_time_stamp)
export SOURCE_DATE_EPOCH
mkdir -p "$out"

configure_build "$LINUX_BUILD" -DCMAKE_BUILD_TYPE=Release -DQINGLAN_BUILD_TESTS=OFF \
  -DQINGLAN_BUILD_BENCH=OFF "$(werror_setting)" "${settings[@]}"
build "$LINUX_BUILD"
version=$(build_version "$LINUX_BUILD")
log "making the Debian package"
deb=$(make_debian_package "$LINUX_BUILD" "$out")

check_debian_package "$deb"

# -O2 as in the tests: MinGW's GCC 12 at -O3 warns falsely inside std::string
# (GCC bug 105329), which -Werror turns into a failure. The build strips the
# program and keeps its debug sections in qinglan.exe.debug beside it.
configure_build "$WINDOWS_BUILD" "-DCMAKE_TOOLCHAIN_FILE=$QINGLAN_ROOT/cmake/toolchain-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQINGLAN_BUILD_TESTS=OFF -DQINGLAN_BUILD_BENCH=OFF "$(werror_setting)" \
  "${settings[@]}"
build "$WINDOWS_BUILD" qinglan
log "making the Windows installer and the portable zip"
make_windows_installer "$WINDOWS_BUILD/app/qinglan.exe" "$out/qinglan-$version-setup.exe" "$version"
make_portable_zip "$WINDOWS_BUILD/app/qinglan.exe" "$out/qinglan-$version-win32.zip" "$version"

log "packages in $out:"
(cd "$out" && sha256sum "qinglan_${version}_"*.deb "qinglan-$version-setup.exe" \
  "qinglan-$version-win32.zip") >&2
