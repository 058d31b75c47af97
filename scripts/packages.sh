# The Debian packages each job needs; sourced by the run and test scripts.
# shellcheck shell=bash
BUILD_PACKAGES=(g++ cmake ninja-build python3 pkg-config qt6-base-dev libgl-dev fonts-dejavu-core fonts-freefont-ttf)
TEST_PACKAGES=(libgtest-dev libgmock-dev strace)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
VIRTUAL_DISPLAY_PACKAGES=(xvfb xauth)
# The Windows build: the MinGW-w64 cross compiler (win32 threads), GoogleTest's sources to
# cross-build, and Wine (32-bit) with its fonts to run the program and its tests.
WINDOWS_BUILD_PACKAGES=(g++-mingw-w64-i686-win32 googletest)
WINE_PACKAGES=(wine wine32:i386 fonts-wine fonts-wqy-microhei)
# The Windows packages: NSIS's makensis builds the installer (the ZIP is CPack's own).
WINDOWS_PACKAGING_PACKAGES=(nsis)
