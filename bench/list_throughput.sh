#!/usr/bin/env bash
# glyphery-list's throughput on every shape of text, beside cat of the same file: the plain
# listing, --details, --json, --check and --unmix, each to /dev/null, from a file in the page
# cache; then --check and --unmix on clean text of many scripts (the sentences of the installed
# translations, one a line) and on the same sentences full of mix-ups (each written in UTF-8 and
# read as 1252, as Windows reads it: the bytes 1252 lacks as C1 controls). Each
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

printf '| shape | size | cat MB/s | list MB/s | list / cat | --details MB/s | --json MB/s | --check MB/s | --check / cat | --unmix MB/s |\n'
printf '|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n'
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
  unmix_s=$(seconds "$build/glyphery-list" --unmix "$file")
  rate() { echo "scale=1; $bytes / 1000000 / $1" | bc -l; }
  ratio() { echo "scale=3; $cat_s / $1" | bc -l; }
  printf '| %s | %s MB | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$shape" "$megabytes" "$(rate "$cat_s")" \
    "$(rate "$list_s")" "$(ratio "$list_s")" "$(rate "$details_s")" "$(rate "$json_s")" \
    "$(rate "$check_s")" "$(ratio "$check_s")" "$(rate "$unmix_s")"
  rm -f "$file"
done

# The mix-up finder's texts: the translations need msgunfmt (gettext) and the installed catalogues.
if ! command -v msgunfmt >/dev/null; then
  echo "msgunfmt not found: no figures for the translations (scripts/test.sh installs gettext)" >&2
  exit 0
fi
python3 "$(dirname "$0")/../tools/make_mixup_corpus.py" "$work/sentences.tsv" >/dev/null 2>&1
python3 - "$work/sentences.tsv" "$bytes" "$work/clean.txt" "$work/mixed_up.txt" <<'PYTHON'
import codecs, sys
source, size, clean_path, mixed_path = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
# A byte 1252 does not define is read as the C1 control of its value, as Windows reads it.
codecs.register_error("c1", lambda error: (chr(error.object[error.start]), error.start + 1))
with open(source, encoding="utf-8") as f:
    sentences = [line.rstrip("\n").split("\t", 2)[2] for line in f]
for path, make in ((clean_path, lambda s: s),
                   (mixed_path, lambda s: s.encode("utf-8").decode("cp1252", errors="c1"))):
    piece = "".join(make(s) + "\n" for s in sentences).encode("utf-8")
    with open(path, "wb") as out:
        written = 0
        while written < size:
            part = piece[: size - written]
            out.write(part)
            written += len(part)
PYTHON
printf '\n| text | size | cat MB/s | --check (65001) MB/s | --check / cat | --unmix MB/s | --unmix / cat |\n'
printf '|---|---:|---:|---:|---:|---:|---:|\n'
for text in clean mixed_up; do
  file="$work/$text.txt"
  cat "$file" >/dev/null
  cat_s=$(seconds cat "$file")
  # In code page 65001, where every character of the translations has a code: only the mix-ups
  # and the few other findings are written, not a no-mapping line for each letter of a script.
  check_s=$(seconds bash -c '"$0" --check --code-page 65001 "$1"; [ $? -le 1 ]' "$build/glyphery-list" "$file")
  unmix_s=$(seconds "$build/glyphery-list" --unmix "$file")
  rate() { echo "scale=1; $bytes / 1000000 / $1" | bc -l; }
  ratio() { echo "scale=3; $cat_s / $1" | bc -l; }
  printf '| translations, %s | %s MB | %s | %s | %s | %s | %s |\n' "${text/_/ }" "$megabytes" "$(rate "$cat_s")" \
    "$(rate "$check_s")" "$(ratio "$check_s")" "$(rate "$unmix_s")" "$(ratio "$unmix_s")"
done
