#!/usr/bin/env bash
# Builds every package: the Debian package for Linux, and the ZIP and the installer for Windows.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/package-linux.sh
scripts/package-windows.sh

echo
echo "Packages:"
ls -1 build/packages/*.deb build/windows/packages/*.zip build/windows/packages/*-setup.exe
