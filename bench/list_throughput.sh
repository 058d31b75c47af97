#!/usr/bin/env bash
# glyphery-list's throughput on every shape of text, beside cat of the same file: the plain
# listing, --details, --json and --check, each to /dev/null, from a file in the page cache. Each
# figure is the best of five runs of the processor time the command takes (user and system):
# the program runs on one thread, and on a machine shared with other work its processor time
# moves far less from run to run than the time on the clock.
# Usage: bench/list_throughput.sh BUILD_DIR [MEGABYTES]   (scripts/bench.sh runs it)
set -euo pipefail
build=$1
megabytes=${2:-200}
bytes=$((megabytes * 1000000))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() {  # best of five, in processor seconds, of the command given
  local best="" elapsed
  for _ in 1 2 3 4 5; do
    elapsed=$( { TIMEFORMAT='%U %S'; time "$@" >/dev/null; } 2>&1 | tail -n 1 | awk '{ print $1 + $2 }')
    if [ -z "$best" ] || [ "$(echo "$elapsed < $best" | bc -l)" = 1 ]; then best=$elapsed; fi
  done
  # A run too short to be timed counts as a millisecond.
  if [ "$(echo "$best < 0.001" | bc -l)" = 1 ]; then best=0.001; fi
  echo "$best"
}

printf '| shape | size | cat MB/s | list MB/s | list / cat | --details MB/s | --json MB/s | --check MB/s | --check / cat |\n'
printf '|---|---:|---:|---:|---:|---:|---:|---:|---:|\n'
for shape in lines mixed long_word hex base64 minified; do
  file="$work/$shape.txt"
  "$build/bench/list_inputs" "$shape" "$bytes" >"$file"
  cat "$file" >/dev/null  # into the page cache
  cat_s=$(seconds cat "$file")
  list_s=$(seconds "$build/glyphery-list" --code-page 1252 "$file")
  details_s=$(seconds "$build/glyphery-list" --details --code-page 1252 "$file")
  json_s=$(seconds "$build/glyphery-list" --json --code-page 1252 "$file")
  # --check stops at nothing: findings are written, so a text full of them costs their lines.
  check_s=$(seconds bash -c '"$0" --check --code-page 1252 "$1"; [ $? -le 1 ]' "$build/glyphery-list" "$file")
  rate() { echo "scale=1; $bytes / 1000000 / $1" | bc -l; }
  ratio() { echo "scale=3; $cat_s / $1" | bc -l; }
  printf '| %s | %s MB | %s | %s | %s | %s | %s | %s | %s |\n' "$shape" "$megabytes" "$(rate "$cat_s")" \
    "$(rate "$list_s")" "$(ratio "$list_s")" "$(rate "$details_s")" "$(rate "$json_s")" \
    "$(rate "$check_s")" "$(ratio "$check_s")"
  rm -f "$file"
done
