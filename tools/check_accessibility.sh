#!/usr/bin/env bash
# Starts Glyphery on a private Xvfb display, D-Bus session and AT-SPI bus, then runs
# tools/check_accessibility.py against it. Usage: tools/check_accessibility.sh [path/to/glyphery]
set -euo pipefail
cd "$(dirname "$0")/.."
program="$(realpath "${1:-build/default/glyphery}")"
[ -x "$program" ] || { echo "No program at $program: build it first (cmake --build --preset default)."; exit 2; }
missing=()
for tool in Xvfb dbus-run-session xdotool xclip /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Missing: ${missing[*]}"
  echo "Install: apt-get install -y xvfb dbus-daemon at-spi2-core python3-pyatspi xdotool xclip"
  exit 2
fi

display=""
for n in $(seq 90 190); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "No free X display number found."; exit 2; }

Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
runtime_dir="$(mktemp -d)"
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$runtime_dir"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

export DISPLAY=":$display" GLYPHERY_PROGRAM="$program" QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_RUNTIME_DIR="$runtime_dir"
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  bus_pid=$!
  sleep 1
  "$GLYPHERY_PROGRAM" >/dev/null 2>&1 &
  app_pid=$!
  status=0
  GLYPHERY_PID=$app_pid /usr/bin/python3 tools/check_accessibility.py || status=$?
  kill "$app_pid" 2>/dev/null || true
  kill "$bus_pid" 2>/dev/null || true
  exit $status
' 2> >(grep -v "Failed to set fd limit" >&2)
