# The Debian packages each job needs; sourced by the run and test scripts.
# shellcheck shell=bash
# unicode-data: the Unicode Character Database the Unicode tables are generated from (both builds).
# locales: the C library's character maps (/usr/share/i18n/charmaps), which the mix-up finder's
# tables of ISO-8859-1 and -2, IBM437, IBM866, Mac Roman and KOI8-R are generated from (both builds).
BUILD_PACKAGES=(g++ cmake ninja-build python3 pkg-config qt6-base-dev libgl-dev fonts-dejavu-core fonts-freefont-ttf
  unicode-data locales)
# libicu-dev: ICU, which the Linux tests compare the Unicode tables with code point by code point.
# gettext: msgunfmt, which reads the installed packages' translations (/usr/share/locale/*/
# LC_MESSAGES/*.mo) into the mix-up corpus. A fresh system's own packages (coreutils, apt, dpkg,
# grep, sed, tar ...) and gettext's and locales' translations give more than 60 languages, Arabic,
# Hebrew, Thai, Greek, Cyrillic and CJK ones among them.
# xclip: the other program of the Qt tests of the X11 clipboard.
TEST_PACKAGES=(libgtest-dev libgmock-dev strace desktop-file-utils appstream libicu-dev gettext xclip)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The layout and naming check (scripts/check-style.sh).
STYLE_PACKAGES=(clang-format clang-tidy git)
VIRTUAL_DISPLAY_PACKAGES=(xvfb xauth)
# The Windows build: the MinGW-w64 cross compiler (win32 threads), GoogleTest's sources to
# cross-build, and Wine (32-bit) with its fonts to run the program and its tests.
WINDOWS_BUILD_PACKAGES=(g++-mingw-w64-i686-win32 googletest)
WINE_PACKAGES=(wine wine32:i386 fonts-wine fonts-wqy-microhei)
# The README's screenshots (scripts/screenshots.sh): capture and input tools, a light window
# manager for the Linux window frames, a PNG optimiser and a font with CJK characters.
SCREENSHOT_PACKAGES=(imagemagick xdotool xclip x11-utils openbox optipng fonts-wqy-microhei)
# The screen reader's view (tools/check_accessibility.sh): a private display, D-Bus session and
# AT-SPI bus, Python's AT-SPI client, and keys and clipboard through the X server.
ACCESSIBILITY_CHECK_PACKAGES=("${VIRTUAL_DISPLAY_PACKAGES[@]}" dbus-daemon at-spi2-core python3-pyatspi xdotool xclip)
# The Debian package: cpack's DEB generator (dpkg-shlibdeps from dpkg-dev, file) and lintian; its
# test also starts the installed program on a virtual display and drives it with xdotool.
LINUX_PACKAGE_PACKAGES=(dpkg-dev file lintian)
LINUX_PACKAGE_TEST_PACKAGES=("${LINUX_PACKAGE_PACKAGES[@]}" "${VIRTUAL_DISPLAY_PACKAGES[@]}" xdotool x11-utils)
# The Windows packages: NSIS's makensis builds the installer (the ZIP is CPack's own).
WINDOWS_PACKAGING_PACKAGES=(nsis)
# The benchmarks (scripts/bench.sh): Google Benchmark; the Windows figures also need the
# Windows build's and Wine's packages.
BENCH_PACKAGES=(libbenchmark-dev bc)  # bc: bench/list_throughput.sh
