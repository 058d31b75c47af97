#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${LINUX_PACKAGE_TEST_PACKAGES[@]}"
cmake --preset default -DGLYPHERY_BUILD_TESTS=ON
cmake --build --preset default
ctest --preset default --parallel "$(nproc)"
# The layout and naming rule (.clang-format, .clang-tidy) on every file of that build.
scripts/check-style.sh

# Again with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
cmake --preset asan
cmake --build --preset asan
ctest --preset asan --parallel "$(nproc)"

# A short run of every fuzz target (clang, libFuzzer) on a scratch copy of its seed corpus.
scripts/fuzz.sh

# The Windows program, cross-built and tested under Wine.
scripts/test-windows.sh

