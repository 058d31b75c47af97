#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each one for a short while (60 s unless
# GLYPHERY_FUZZ_SECONDS says otherwise) on a scratch copy of its committed seed corpus, all at
# once. Any finding (a failed check, a sanitizer report, a hang, running out of memory) fails
# the run; the input that caused it is kept in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

seconds="${GLYPHERY_FUZZ_SECONDS:-60}"
targets=(listing registry raw_text input_decoding)
declare -A max_len=([listing]=4096 [registry]=8192 [raw_text]=1024 [input_decoding]=4096)
findings=build/fuzz/findings
scratch="$(mktemp -d "${TMPDIR:-/tmp}/glyphery-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$findings"

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target/corpus" "$scratch/$target/artifacts"
  cp tests/fuzz/corpus/"$target"/* "$scratch/$target/corpus/"
  build/fuzz/tests/fuzz/"${target}_fuzz" "$scratch/$target/corpus" \
    -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=30 -rss_limit_mb=3072 \
    -print_final_stats=1 -artifact_prefix="$scratch/$target/artifacts/" \
    >"$scratch/$target/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  log="$scratch/$target/log"
  last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  echo "${target}_fuzz: ${runs:-?} runs in ${seconds} s; ${last:-no progress line}"
  artifacts=("$scratch/$target/artifacts"/*)
  if [ "$status" -ne 0 ] || [ -e "${artifacts[0]}" ]; then
    failed=1
    echo "error: ${target}_fuzz found a fault (exit status $status); its output:" >&2
    tail -n 60 "$log" >&2
    for artifact in "${artifacts[@]}"; do
      [ -e "$artifact" ] || continue
      cp "$artifact" "$findings/${target}-$(basename "$artifact")"
      echo "kept the input: $findings/${target}-$(basename "$artifact")" \
           "(replay: build/fuzz/tests/fuzz/${target}_fuzz FILE)" >&2
    done
  fi
done
exit "$failed"
