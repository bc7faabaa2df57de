#!/usr/bin/env bash
# Runs a Windows program under Wine as on a screen of another DPI: in a copy
# of the run's Wine prefix ($WINEPREFIX) whose LogPixels says so, made on
# first use beside it. The program learns the DPI it was meant to get from
# QINGLAN_EXPECTED_DPI, so that it can tell when Wine did not take it.
# Usage: wine_at_dpi.sh DPI PROGRAM [ARGUMENTS...]
set -euo pipefail
dpi=$1
shift
base=${WINEPREFIX:?WINEPREFIX names the run\'s Wine prefix}
prefix=$base-dpi$dpi
(
  flock 9
  if [[ ! -f $prefix/.qinglan-dpi ]]; then
    rm -rf "$prefix"
    cp -a "$base" "$prefix"
    WINEPREFIX=$prefix wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
      /d "$dpi" /f >/dev/null 2>&1
    touch "$prefix/.qinglan-dpi"
  fi
) 9>"$prefix.lock"
export WINEPREFIX=$prefix QINGLAN_EXPECTED_DPI=$dpi
exec wine "$@"
