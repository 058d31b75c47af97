#!/usr/bin/env bash
# Runs the program (through its test driver) under strace twice, once with a System Information
# tool on the PATH, which the press must start, and once without, when it must show the message,
# and fails if the program opened any file for writing, created, renamed, linked or removed one,
# or made a folder other than its runtime folder (Qt makes sure that one exists).
# Usage: no_file_writes.sh DRIVER PYTHON
set -euo pipefail
if ! command -v strace >/dev/null 2>&1; then
  echo "error: strace is not installed, so this check cannot run (scripts/packages.sh lists it)" >&2
  exit 1
fi

driver="$(realpath "$1")"
python="${2:-python3}"
here="$(cd "$(dirname "$0")" && pwd)"

work="$(mktemp -d "${TMPDIR:-/tmp}/glyphery-strace.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
mkdir "$work/with-tool" "$work/without-tool"
printf '#!/bin/sh\nexit 0\n' >"$work/with-tool/hardinfo"
chmod +x "$work/with-tool/hardinfo"

traced=(open openat openat2 creat truncate rename renameat renameat2 unlink unlinkat link linkat symlink
        symlinkat mkdir mkdirat rmdir execve clone clone3 fork vfork)
failed=0
for case in with-tool without-tool; do
  # As a desktop session has it: a private runtime folder (without one Qt makes /tmp/runtime-$USER).
  # LeakSanitizer, in a sanitizer build, cannot stop the threads of a process strace traces.
  status=0
  output="$(cd "$work" && env XDG_RUNTIME_DIR="$work/runtime" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    strace -f -qq -s 4096 -e trace="$(IFS=,; echo "${traced[*]}")" -o "$work/trace.$case" \
      -E PATH="$work/$case" "$driver" 2>"$work/stderr.$case")" || status=$?
  echo "$case: $output"
  expected_sysinfo=message
  expect_exec=()
  if [ "$case" = with-tool ]; then
    expected_sysinfo=quiet
    expect_exec=(--expect-exec "$work/with-tool/hardinfo")
  fi
  if [ "$status" -ne 0 ] || [[ "$output" != *"sysinfo=$expected_sysinfo "* ]]; then
    echo "error: the driver did not go through every step as expected (exit status $status)" >&2
    cat "$work/stderr.$case" >&2
    failed=1
  fi
  if ! "$python" -B "$here/check_strace_writes.py" "$work/trace.$case" --program "$driver" \
       --allow-mkdir "$work/runtime" "${expect_exec[@]}"; then
    failed=1
  fi
done

# Once more without strace, so that in a sanitizer build LeakSanitizer checks the program's exit.
if ! (cd "$work" && env XDG_RUNTIME_DIR="$work/runtime" PATH="$work/without-tool" "$driver" >/dev/null); then
  echo "error: the driver failed when run on its own" >&2
  failed=1
fi
exit "$failed"
