#!/usr/bin/env bash
# Checks the tree against its layout and naming rule: clang-format (.clang-format) on every C++
# file, and clang-tidy's naming check (.clang-tidy) on every C++ file of a build's compile
# database. Changes nothing; fails on the first file out of line.
#   scripts/check-style.sh                 the layout, and the names in build/default
#   scripts/check-style.sh --windows       the names of the Windows-only files in build/windows
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${STYLE_PACKAGES[@]}"

jobs=$(nproc)
files_in() { git ls-files -- "$@" | grep -E '\.(cpp|h)$' | grep -v '^tests/win32/googletest_without_std_mutex/'; }

if [ "${1:-}" = "--windows" ]; then
  # The MinGW-w64 cross build: clang parses it for the same target, with GCC's C++ library.
  gcc_dir=$(dirname "$(i686-w64-mingw32-g++-win32 -print-libgcc-file-name)")
  extra=(-extra-arg=--target=i686-w64-mingw32 -extra-arg=-nostdinc++
         "-extra-arg=-isystem$gcc_dir/include/c++" "-extra-arg=-isystem$gcc_dir/include/c++/i686-w64-mingw32")
  database=build/windows
  pattern="^$PWD/(platform/win32|tests/win32|bench/win32)/"
else
  echo "Layout (clang-format):"
  mapfile -t cpp < <(files_in .)
  clang-format --dry-run --Werror "${cpp[@]}"
  extra=()
  database=build/default
  pattern="^$PWD/(about|cli|core|findings|listing|main_window|registry|text|unicode|platform|tests|bench)/"
fi

echo "Names (clang-tidy, $database):"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -p "$database" -j "$jobs" -quiet "${extra[@]}" "$pattern" >"$log" 2>&1; then
  grep -E 'error:|warning:' "$log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2 || cat "$log" >&2
  echo "error: names out of the rule in .clang-tidy (above)" >&2
  exit 1
fi
echo "ok"
