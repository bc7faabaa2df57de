#!/usr/bin/env bash
# Checks the project's C++ sources: that each folder includes only the folders
# below it (scripts/check_includes.py), clang-format's style (.clang-format)
# and clang-tidy's checks (.clang-tidy, with build-tidy/compile_commands.json),
# and the shell scripts with shellcheck. Any finding fails the run.
# Usage: scripts/lint.sh
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

BUILD=$QINGLAN_ROOT/build-tidy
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
# Sources of the Windows build alone (win32/ and windows/ folders, *_win32.cpp,
# *_wininet.cpp) have no compile command here: clang-tidy cannot read the
# cross compiler's headers. The Windows build compiles them with -Werror.
windows_only='(/win32/|/windows/|_win32\.cpp$|_wininet\.cpp$)'
mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep '\.cpp$' | grep -Ev "$windows_only")
mapfile -t unbuilt < <(python3 - "$BUILD/compile_commands.json" "${units[@]}" <<'PY'
import json, os, sys
built = {os.path.realpath(e["file"]) for e in json.load(open(sys.argv[1]))}
print("\n".join(f for f in sys.argv[2:] if os.path.realpath(f) not in built))
PY
)
if [[ -n ${unbuilt[*]} ]]; then
  printf 'not built by any target, so not checked: %s\n' "${unbuilt[@]}" >&2
  status=1
fi
# clang-tidy checks a file once for every compile command it has, and the
# fuzz targets compile some library sources again with their own flags: one
# command per file, the library's where there is one, checks each file once.
mkdir -p "$BUILD/lint"
python3 - "$BUILD/compile_commands.json" "$BUILD/lint/compile_commands.json" <<'PY'
import json, re, sys
entries = json.load(open(sys.argv[1]))
chosen = {}
for entry in sorted(entries, key=lambda e: bool(re.search(r" -o fuzz/", e["command"]))):
    chosen.setdefault(entry["file"], entry)
json.dump(list(chosen.values()), open(sys.argv[2], "w"), indent=1)
PY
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
