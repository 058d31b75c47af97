# The Debian packages each job needs; sourced by the run and test scripts.
# shellcheck shell=bash
BUILD_PACKAGES=(g++ cmake ninja-build python3 pkg-config qt6-base-dev libgl-dev fonts-dejavu-core fonts-freefont-ttf)
TEST_PACKAGES=(libgtest-dev libgmock-dev strace)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
VIRTUAL_DISPLAY_PACKAGES=(xvfb xauth)
