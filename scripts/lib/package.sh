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

# The per-user installer of PROGRAM (a 32-bit qinglan.exe) as OUTFILE, with
# the icon that the program's build draws beside it.
make_windows_installer() {
  local program outfile=$2 version=$3
  program=$(realpath "$1")
  mkdir -p "$(dirname "$outfile")"
  outfile=$(realpath "$outfile")
  makensis -V2 -INPUTCHARSET UTF8 "-DVERSION=$version" "-DPROGRAM=$program" \
    "-DICON=$(dirname "$program")/qinglan.ico" "-DOUTFILE=$outfile" \
    "$QINGLAN_ROOT/packaging/windows/qinglan.nsi" >&2 || die "makensis failed"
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
