#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are not installed yet (sudo when not root).
# While another package manager holds apt's or dpkg's locks (a fresh machine still updating
# itself), it waits for them, up to GLYPHERY_APT_LOCK_WAIT seconds (600 by default), saying so.
set -euo pipefail

missing=()
for package in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "error: these packages are needed and I am not root and have no sudo: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# A package of another architecture (wine32:i386) needs that architecture known to dpkg before
# the package lists are fetched.
for package in "${missing[@]}"; do
  if [[ "$package" == *:* ]]; then
    architecture=${package##*:}
    if ! dpkg --print-foreign-architectures | grep -qx "$architecture" &&
       [ "$architecture" != "$(dpkg --print-architecture)" ]; then
      "${as_root[@]}" dpkg --add-architecture "$architecture"
    fi
  fi
done

lock_wait=${GLYPHERY_APT_LOCK_WAIT:-600}
lock_deadline=$((SECONDS + lock_wait))
lock_message='Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock|is another process using it'
# apt-get with its arguments, run again while it fails only because a lock is held. apt-get
# waits for dpkg's frontend lock itself (DPkg::Lock::Timeout); the package lists' and the
# archives' locks it does not wait for, so this does, until the deadline.
apt_get() {
  local errors status remaining told=-1
  errors=$(mktemp)
  while :; do
    remaining=$((lock_deadline - SECONDS))
    [ "$remaining" -gt 0 ] || remaining=0
    status=0
    # Its errors are shown as they come (apt-get's own "Waiting for cache lock" among them) and
    # kept; the pipeline ends when tee has written them all, with apt-get's status (pipefail).
    # A lock error of a try that will be repeated is not shown.
    { "${as_root[@]}" apt-get -o DPkg::Lock::Timeout="$remaining" "$@" 2>&1 1>&3 3>&- |
        tee "$errors" | { grep -Ev "^E: .*($lock_message)" || true; } >&2; } 3>&1 || status=$?
    if [ "$status" -ne 0 ] && grep -Eq "^E: .*($lock_message)" "$errors" && [ "$SECONDS" -lt "$lock_deadline" ]; then
      # Said once, then every minute, with the lock apt-get named.
      if [ "$told" -lt 0 ] || [ $((SECONDS - told)) -ge 60 ]; then
        echo "Another package manager holds a lock ($(grep -Eo '/var/[^ ]*lock[^ .]*' "$errors" | head -n 1)):" \
             "waiting for it, up to $((lock_deadline - SECONDS)) s more" >&2
        told=$SECONDS
      fi
      sleep 3
      continue
    fi
    if [ "$status" -ne 0 ] && grep -Eq "^E: .*($lock_message)" "$errors"; then
      grep -E "^E: .*($lock_message)" "$errors" >&2 || true
      echo "error: the package manager's lock was still held after ${lock_wait} s" >&2
    fi
    rm -f "$errors"
    return "$status"
  done
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
