# shellcheck shell=bash
# Making the packages a user installs (scripts/package.sh) and what their
# tests share with it. Source after common.sh.

# What making and checking the packages needs on top of BUILD_PACKAGES.
# shellcheck disable=SC2034
PACKAGE_PACKAGES=(
  g++-mingw-w64-i686-posix nsis zip unzip dpkg-dev lintian appstream desktop-file-utils
)

# The version of a configured build: project(VERSION) of the top CMakeLists.txt.
build_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

# One time stamp for every file of the packages, so that two builds of the
# same commit give the same bytes: the commit's time, or what the caller set.
package_time_stamp() {
  if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
    echo "$SOURCE_DATE_EPOCH"
  else
    git -C "$QINGLAN_ROOT" log -1 --format=%ct 2>/dev/null || echo 0
  fi
}

# The Debian package of a configured Linux build, made by CPack, as a file
# in OUTDIR; prints its path.
make_debian_package() {
  local build=$1 outdir=$2 deb
  rm -rf "$build/cpack"
  (cd "$build" && cpack -G DEB -B "$build/cpack" >"$build/cpack.log" 2>&1) ||
    { cat "$build/cpack.log" >&2; die "cpack failed"; }
  deb=$(find "$build/cpack" -maxdepth 1 -name '*.deb')
  mkdir -p "$outdir"
  cp "$deb" "$outdir/"
  echo "$outdir/$(basename "$deb")"
}

# Fails unless desktop-file-validate, appstreamcli and lintian find no error
# in the Debian package.
check_debian_package() {
  local deb=$1 check
  log "checking $deb"
  check=$(mktemp -d)
  dpkg-deb -x "$deb" "$check"
  desktop-file-validate "$check"/usr/share/applications/*.desktop ||
    { rm -rf "$check"; die "desktop-file-validate failed"; }
  appstreamcli validate --no-net --pedantic "$check"/usr/share/metainfo/*.metainfo.xml >&2 ||
    { rm -rf "$check"; die "appstreamcli validate failed"; }
  rm -rf "$check"
  lintian --fail-on error "$deb" >&2 || die "lintian found errors in $deb"
}

# The per-user installer of PROGRAM (qinglan.exe) as OUTFILE, with the icon
# that the program's build draws beside it. The installer is a program of
# PROGRAM's architecture: 32-bit (x86-unicode, the default) or 64-bit
# (amd64-unicode).
make_windows_installer() {
  local program outfile=$2 version=$3 target=${4:-x86-unicode}
  program=$(realpath "$1")
  mkdir -p "$(dirname "$outfile")"
  outfile=$(realpath "$outfile")
  makensis -V2 -INPUTCHARSET UTF8 "-DVERSION=$version" "-DPROGRAM=$program" \
    "-DICON=$(dirname "$program")/qinglan.ico" "-DOUTFILE=$outfile" \
    "-DTARGET=$target" "$QINGLAN_ROOT/packaging/windows/qinglan.nsi" >&2 || die "makensis failed"
}

# The portable zip: a folder qinglan-VERSION holding the program, every entry
# with the same time stamp and no host-specific attributes.
make_portable_zip() {
  local program=$1 outfile=$2 version=$3 stage
  stage=$(mktemp -d)
  mkdir "$stage/qinglan-$version"
  cp "$program" "$stage/qinglan-$version/qinglan.exe"
  touch -d "@$(package_time_stamp)" "$stage/qinglan-$version" "$stage/qinglan-$version/qinglan.exe"
  rm -f "$outfile"
  mkdir -p "$(dirname "$outfile")"
  outfile=$(realpath "$outfile")
  (cd "$stage" && TZ=UTC zip -q -X -r "$outfile" "qinglan-$version") || die "zip failed"
  rm -rf "$stage"
}
