#!/usr/bin/env bash
# Installs what is missing, cross-builds the Windows program and its tests, and runs them under
# Wine in a fresh prefix on a private virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/wine-session.sh

scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${WINDOWS_BUILD_PACKAGES[@]}" \
  "${WINE_PACKAGES[@]}" "${VIRTUAL_DISPLAY_PACKAGES[@]}" "${WINDOWS_PACKAGING_PACKAGES[@]}"
cmake --preset windows -DGLYPHERY_BUILD_TESTS=ON
cmake --build --preset windows
# The naming rule on the files only this build compiles.
scripts/check-style.sh --windows

wine_session_start "$PWD/build/windows" fresh private
# The layout tests' prefixes at other DPIs (the session's own is at 96); GLYPHERY_TEST_DPIS in
# tests/win32/CMakeLists.txt names the same ones.
wine_session_add_dpi_prefixes "$PWD/build/windows" 120 144 192
ctest --preset windows --parallel "$(nproc)"
