#!/usr/bin/env bash
# Checks the project's C++ sources: that each folder includes only the folders
# below it (scripts/check_includes.py), clang-format's style (.clang-format)
# and clang-tidy's checks (.clang-tidy) over the sources of the Linux and the
# Windows build (build-tidy/ and build-tidy-windows/ are only configured), and
# the shell scripts with shellcheck. Any finding fails the run.
# Usage: scripts/lint.sh
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

BUILD=$QINGLAN_ROOT/build-tidy
BUILD_WINDOWS=$QINGLAN_ROOT/build-tidy-windows
SOURCE_DIRS=(app ui panel binding web net audio config assets base tests bench fuzz)

ensure_packages "${BUILD_PACKAGES[@]}" "${LINT_PACKAGES[@]}"
cd "$QINGLAN_ROOT"
status=0

log "include directions"
python3 scripts/check_includes.py || status=1

mapfile -t sources < <(git ls-files -- "${SOURCE_DIRS[@]/%//*.cpp}" "${SOURCE_DIRS[@]/%//*.h}")
log "clang-format: ${#sources[@]} files"
clang-format --dry-run -Werror "${sources[@]}" || status=1

# clang (the fuzz targets need it) and every target configured, so that every
# source has its compile command. Configuring is enough: the only generated
# header a source includes is written by cmake itself.
configure_build "$BUILD" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQINGLAN_BUILD_TESTS=ON -DQINGLAN_BUILD_BENCH=ON -DQINGLAN_FUZZ=ON
# The Windows build's commands, for the sources it alone compiles (win32/,
# tests/windows/). Nothing is built or run, so no Wine: its emulator setting
# names a stand-in.
configure_build "$BUILD_WINDOWS" "-DCMAKE_TOOLCHAIN_FILE=$QINGLAN_ROOT/cmake/toolchain-mingw64.cmake" \
  "-DQINGLAN_WINE=$(command -v true)" -DQINGLAN_BUILD_TESTS=ON -DQINGLAN_BUILD_BENCH=ON
mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep '\.cpp$')
mkdir -p "$BUILD/lint"
mapfile -t unbuilt < <(python3 scripts/lib/tidy_database.py "$BUILD/compile_commands.json" \
  "$BUILD_WINDOWS/compile_commands.json" "$BUILD/lint/compile_commands.json" "${units[@]}")
if [[ -n ${unbuilt[*]} ]]; then
  printf 'not built by any target, so not checked: %s\n' "${unbuilt[@]}" >&2
  status=1
fi
log "clang-tidy: ${#units[@]} files on $(nproc) processes"
# clang-tidy says how many warnings it saw in the system headers; only
# findings in our files count.
printf '%s\n' "${units[@]}" |
  xargs -P "$(nproc)" -n 2 clang-tidy -p "$BUILD/lint" --quiet 2> >(grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' >&2) ||
  status=1

mapfile -t scripts < <(git ls-files -- 'scripts/*.sh' 'scripts/lib/*.sh' 'scripts/wine64/*' '.ci/run')
log "shellcheck: ${#scripts[@]} files"
shellcheck -x "${scripts[@]}" || status=1

((status == 0)) && log "no findings"
exit "$status"
