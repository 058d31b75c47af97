#!/usr/bin/env bash
# Installs what is missing, cross-builds Glyphery.exe and starts it under Wine (on the current
# display, or on a virtual one when there is none); it runs until its window is closed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/wine-session.sh

scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${WINDOWS_BUILD_PACKAGES[@]}" \
  "${WINE_PACKAGES[@]}" "${VIRTUAL_DISPLAY_PACKAGES[@]}"
cmake --preset windows >/dev/null
cmake --build --preset windows --target Glyphery

if [ -z "${DISPLAY:-}" ]; then
  echo "No X display found (DISPLAY is not set): starting Glyphery.exe on a virtual one (Xvfb)."
fi
wine_session_start "$PWD/build/windows" keep shared
wine build/windows/Glyphery.exe
