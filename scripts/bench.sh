#!/usr/bin/env bash
# Builds the benchmarks and runs them all: the listing alone, the mix-up finder, the Qt front-end offscreen (with
# every shape of text), the peak memory probe, resident memory over repeated huge pastes and
# (unless --no-windows) the Win32 front-end under Wine, then prints the table of every figure
# beside its baseline. The JSON files stay in build/bench/results. BENCH_BEFORE=DIR: the results of
# an earlier run (of the code before a change), shown beside the Windows link figures as "was".
# --shapes-max-units=LIMITS caps the sizes of the shape benchmarks (N, SHAPE:N or a comma-separated
# list, e.g. 100000,hex:1000000): a text box that lays out a long paragraph again at every change
# takes minutes per paste of a 1,000,000-unit word. --shapes-op-limit=SECONDS (2) leaves out a
# shape's larger size when its steps at the smaller one, grown in proportion, would take longer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

windows=1
shape_args=()
for arg in "$@"; do
  case "$arg" in
    --no-windows) windows=0 ;;
    --shapes-max-units=?* | --shapes-op-limit=?*) shape_args+=("$arg") ;;
    *) echo "usage: scripts/bench.sh [--no-windows] [--shapes-max-units=LIMITS] [--shapes-op-limit=SECONDS]" >&2
       exit 2 ;;
  esac
done

scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
if [ "$windows" = 1 ]; then
  scripts/ensure-packages.sh "${WINDOWS_BUILD_PACKAGES[@]}" "${WINE_PACKAGES[@]}" "${VIRTUAL_DISPLAY_PACKAGES[@]}"
fi

cmake --preset bench >/dev/null
cmake --build --preset bench
results="$PWD/build/bench/results"
rm -rf "$results"
mkdir -p "$results"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime"

echo "== the listing alone"
build/bench/bench/core_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out="$results/core.json" --benchmark_out_format=json
echo "== Form1's behaviour alone (the controller with views that draw nothing): a key with the Findings window closed and open"
build/bench/bench/form1_bench --benchmark_out="$results/form1.json" --benchmark_out_format=json
echo "== the mix-up finder, beside a copy and a UTF-8 decode (the corpus of the installed translations)"
scripts/ensure-packages.sh "${TEST_PACKAGES[@]}"
sentences="$PWD/build/bench/mix_up_corpus/sentences.tsv"
[ -f "$sentences" ] || python3 tools/make_mixup_corpus.py "$sentences" >/dev/null
GLYPHERY_MIXUP_SENTENCES="$sentences" build/bench/bench/mix_up_bench --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_out="$results/mix-up.json" --benchmark_out_format=json
echo "== the Qt front-end, offscreen"
build/bench/bench/qt_bench "${shape_args[@]}" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_out="$results/qt.json" --benchmark_out_format=json
echo "== peak memory"
build/bench/bench/peak_memory list >"$results/memory-list.json"
build/bench/bench/peak_memory empty >"$results/memory-empty.json"
cat "$results"/memory-*.json
echo "== glyphery-list: MB/s of input beside cat of the same file"
bench/list_throughput.sh build/bench | tee "$results/list-throughput.md"
echo "== resident memory over 30 alternating pastes of two 10,000,000-unit texts"
build/bench/bench/repeated_paste_memory 30 10000000 >"$results/repeated-paste-memory.json"
cat "$results/repeated-paste-memory.json"

if [ "$windows" = 1 ]; then
  echo "== the Win32 front-end, under Wine (the literal baseline at 32,766 units takes minutes)"
  cmake --preset bench-windows >/dev/null
  cmake --build --preset bench-windows
  source scripts/wine-session.sh
  wine_session_start "$PWD/build/bench-windows" keep private
  trap 'wine_session_stop; rm -rf "$runtime"' EXIT
  for locale in en_US:1252 ja_JP:932; do
    LC_ALL="${locale%%:*}.UTF-8" wine build/bench-windows/win32_bench.exe >"$results/win32-${locale##*:}.json"
  done
  echo "== Glyphery.exe from outside, through the real keyboard (bench/win32/win32_driver.cpp)"
  glyphery_exe=$(winepath -w build/bench-windows/Glyphery.exe)
  LC_ALL=en_US.UTF-8 wine build/bench-windows/win32_driver.exe "$glyphery_exe" 1000000 lines long_word \
    >"$results/win32-driver-1252.json"
  wine_session_stop
fi

{
  echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores," \
       "$(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo);" \
       "$(. /etc/os-release && echo "$PRETTY_NAME"), $(g++ --version | head -1)," \
       "Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo '?')$([ "$windows" = 1 ] && echo ", $(wine --version)")"
  echo
  python3 bench/report.py "$results" ${BENCH_BEFORE:+--before "$BENCH_BEFORE"}
  echo
  python3 bench/mix_up_report.py "$results/mix-up.json"
} | tee "$results/table.md"
