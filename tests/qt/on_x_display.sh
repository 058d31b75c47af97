#!/usr/bin/env bash
# Runs a command on a private Xvfb display with Qt's X11 platform: for the Qt tests that need the
# real X11 clipboard. Exits 77 (skipped) when Xvfb is missing. Usage: on_x_display.sh COMMAND...
set -euo pipefail
command -v Xvfb >/dev/null || { echo "Xvfb is missing: skipped"; exit 77; }
display=""
for n in $(seq 200 299); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free X display number"; exit 2; }
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
runtime="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
# No session bus: the tests need none, and the D-Bus library would otherwise try to start one.
DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS=disabled: "$@"
