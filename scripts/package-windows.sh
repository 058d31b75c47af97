#!/usr/bin/env bash
# Installs what is missing, cross-builds Glyphery.exe and makes its Windows packages, the ZIP
# (CPack) and the installer (NSIS), in build/windows/packages/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${WINDOWS_BUILD_PACKAGES[@]}" \
  "${WINDOWS_PACKAGING_PACKAGES[@]}"
cmake --preset windows >/dev/null
packages=$PWD/build/windows/packages
rm -rf "$packages"   # only this build's packages in the folder afterwards
cmake --build --preset windows --target windows_packages

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' build/windows/CMakeCache.txt)
made=("$packages/Glyphery-$version-win32.zip" "$packages/Glyphery-$version-setup.exe")
for package in "${made[@]}"; do
  if [ ! -s "$package" ]; then
    echo "error: $package was not made" >&2
    exit 1
  fi
done
echo "Windows packages of Glyphery $version:"
printf '  %s\n' "${made[@]}"
