#!/usr/bin/env bash
# Runs a Win32 test program under Wine in the test session's prefix made for one DPI
# (scripts/wine-session.sh, wine_session_add_dpi_prefixes), on that prefix's own display.
# Usage: run_at_dpi.sh <build folder> <dpi> <program.exe> [arguments...]
set -euo pipefail
build=$1 dpi=$2
shift 2
prefix="$build/wineprefix-dpi$dpi"
if [ ! -s "$prefix/display" ]; then
  echo "error: no Wine prefix at $dpi dpi in $build: run the tests with scripts/test-windows.sh," \
       "which makes it (wine_session_add_dpi_prefixes in scripts/wine-session.sh)" >&2
  exit 1
fi
export WINEPREFIX="$prefix" DISPLAY
DISPLAY=$(cat "$prefix/display")
export GLYPHERY_EXPECTED_DPI="$dpi"
exec wine "$@"
