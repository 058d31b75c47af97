#!/usr/bin/env bash
# Installs what is missing, builds Glyphery and starts it (on a virtual display when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}"
cmake --preset default >/dev/null
cmake --build --preset default --target glyphery

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set)."
  echo "Starting Glyphery on a virtual X display (Xvfb) instead; it runs until you press Ctrl+C."
  scripts/ensure-packages.sh "${VIRTUAL_DISPLAY_PACKAGES[@]}"
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" build/default/glyphery
fi
exec build/default/glyphery
