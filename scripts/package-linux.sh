#!/usr/bin/env bash
# Builds the Debian package of Glyphery from the default preset (stripped), checks it with lintian
# and prints where it is: build/packages/glyphery_<version>-1_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${LINUX_PACKAGE_PACKAGES[@]}"
cmake --preset default >/dev/null
cmake --build --preset default

out=build/packages
rm -rf "$out/_CPack_Packages"
rm -f "$out"/glyphery_*.deb
cpack -G DEB --config build/default/CPackConfig.cmake -B "$out"
deb=$(ls "$out"/glyphery_*.deb)

echo "lintian $deb:"
lintian_status=0
lintian --fail-on error "$deb" 2>&1 | grep -v "^running with root privileges" || lintian_status=${PIPESTATUS[0]}
if [ "$lintian_status" -ne 0 ]; then
  echo "error: lintian found errors in $deb" >&2
  exit 1
fi
echo "lintian: no errors"
echo "The Debian package: $PWD/$deb"
echo "Install it with: sudo apt-get install ./$deb"
