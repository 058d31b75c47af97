#!/usr/bin/env bash
# Builds the Debian package of this build, checks it with lintian, installs it with apt-get, starts
# the installed /usr/bin/glyphery on a private Xvfb display, closes it through File, Exit and
# removes the package again, checking that nothing of it is left. Needs root (or sudo -n).
# Usage: deb_install_test.sh CPACK CPACK_CONFIG WORK_DIR VERSION APP_ID
set -euo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 CPACK CPACK_CONFIG WORK_DIR VERSION APP_ID" >&2
  exit 2
fi
cpack=$1 cpack_config=$2 work=$3 version=$4 app_id=$5
skip=77  # CTest's SKIP_RETURN_CODE for this test

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  echo "Skipped: installing a package needs root or password-less sudo."
  exit "$skip"
fi
# apt-get waits up to a minute for another apt-get or dpkg to finish; every other step is bounded.
apt_get=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=60)
# A glyphery package installed (or half installed, or its configuration) before the test is
# someone's: leave it alone.
status=$(dpkg-query -W -f='${Status}' glyphery 2>/dev/null || true)
if [ -n "$status" ] && [[ "$status" != *" not-installed" ]]; then
  fail "a glyphery package is already on this machine ($status); apt-get purge glyphery to run this test"
fi

rm -rf "$work"
mkdir -p "$work"
installed_by_us=0
app_pid="" xvfb_pid=""
cleanup() {
  local status=$?
  set +e  # every step of the clean-up runs, whatever the one before it returned
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  if [ "$installed_by_us" -eq 1 ] && dpkg-query -W glyphery >/dev/null 2>&1; then
    echo "Removing the glyphery package left by the failed test"
    "${apt_get[@]}" purge glyphery >/dev/null
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# The package, from the install rules of this build (cpack builds what is out of date first).
start=$SECONDS
timeout 180 "$cpack" -G DEB --config "$cpack_config" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not build the package"; }
architecture=$(dpkg --print-architecture)
deb="$work/glyphery_${version}-1_${architecture}.deb"
[ -f "$deb" ] || { ls "$work"; fail "cpack made no $(basename "$deb")"; }
echo "Built $(basename "$deb") in $((SECONDS - start)) s"

# The control fields: names, version, computed dependencies.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = glyphery ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "${version}-1" ] || fail "Version is '$(field Version)'"
[ "$(field Maintainer)" = "Glyphery developers <dev@glyphery.invalid>" ] ||
  fail "Maintainer is '$(field Maintainer)'"
[ "$(field Section)" = devel ] || fail "Section is '$(field Section)'"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep -qxF "$library" ||
    fail "Depends lacks $library: $(field Depends)"
done
[ "$(field Description | sed -n 2p)" != "" ] || fail "the description has no long part"

# lintian: no error and no warning (the overrides in the package say why each is overridden).
start=$SECONDS
lintian_status=0
timeout 120 lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v "^running with root privileges" "$work/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian found errors or warnings (exit $lintian_status)"
echo "lintian passed in $((SECONDS - start)) s"

start=$SECONDS
installed_by_us=1
"${apt_get[@]}" install "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "apt-get could not install the package"; }
echo "Installed in $((SECONDS - start)) s"
dpkg-query -L glyphery >"$work/files.txt"
for path in /usr/bin/glyphery /usr/bin/glyphery-list /usr/share/man/man1/glyphery-list.1.gz \
            "/usr/share/applications/$app_id.desktop" \
            "/usr/share/metainfo/$app_id.metainfo.xml" /usr/share/doc/glyphery/copyright \
            /usr/share/doc/glyphery/changelog.Debian.gz; do
  grep -qxF "$path" "$work/files.txt" || fail "the package does not list $path"
  [ -f "$path" ] || fail "$path is not there after the install"
done
[ "$(stat -c '%a %U:%G' /usr/bin/glyphery)" = "755 root:root" ] ||
  fail "/usr/bin/glyphery is $(stat -c '%a %U:%G' /usr/bin/glyphery)"
file -b /usr/bin/glyphery | grep -q ", stripped" || fail "/usr/bin/glyphery is not stripped"
file -b /usr/bin/glyphery-list | grep -q ", stripped" || fail "/usr/bin/glyphery-list is not stripped"
# The command-line program runs from the package: a pipe listed, a finding exits 1.
[ "$(printf 'A' | /usr/bin/glyphery-list --code-page 1252)" = "$(printf 'A\t ASCII:[65]')" ] ||
  fail "/usr/bin/glyphery-list does not list a pipe"
list_status=0
printf '\xe2\x80\xae' | /usr/bin/glyphery-list --check >/dev/null || list_status=$?
[ "$list_status" = 1 ] || fail "/usr/bin/glyphery-list --check exits $list_status on a bidi control, not 1"

# The installed program on a display of its own, in an environment with nothing of this build.
mkdir -m 700 "$work/home" "$work/runtime"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY
start=$SECONDS
env -i DISPLAY="$DISPLAY" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" PATH=/usr/bin:/bin \
  LANG=C.UTF-8 /usr/bin/glyphery >"$work/glyphery.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Glyphery$' | head -n 1) ||
  { cat "$work/glyphery.log"; fail "no window titled Glyphery appeared within 30 s"; }
echo "The window of /usr/bin/glyphery appeared after $((SECONDS - start)) s"

# The window class is the one the desktop entry names in StartupWMClass.
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"$/\2/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "/usr/share/applications/$app_id.desktop")
if [ -z "$wm_class" ] || [ "$wm_class" != "$startup_class" ]; then
  fail "the window's class '$wm_class' is not the desktop entry's StartupWMClass '$startup_class'"
fi

# File, Exit through the keyboard: Alt+F opens the menu (a second visible window), X ends it.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+f
for _ in $(seq 100); do
  [ "$(xdotool search --onlyvisible --pid "$app_pid" --name '^Glyphery$' | wc -l)" -ge 2 ] && break
  sleep 0.1
done
[ "$(xdotool search --onlyvisible --pid "$app_pid" --name '^Glyphery$' | wc -l)" -ge 2 ] ||
  fail "Alt+F opened no File menu"
xdotool key --clearmodifiers x
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "glyphery is still running 10 s after File, Exit"
exit_status=0
wait "$app_pid" || exit_status=$?
app_pid=""
[ "$exit_status" -eq 0 ] || { cat "$work/glyphery.log"; fail "glyphery ended with status $exit_status"; }
echo "File, Exit ended the program"

start=$SECONDS
"${apt_get[@]}" purge glyphery >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log"; fail "apt-get could not remove the package"; }
installed_by_us=0
echo "Removed in $((SECONDS - start)) s"
status=$(dpkg-query -W -f='${Status}' glyphery 2>/dev/null || true)
if [ -n "$status" ] && [[ "$status" != *" not-installed" ]]; then
  fail "dpkg still has glyphery after the purge: $status"
fi
dpkg-query -L glyphery >/dev/null 2>&1 && fail "dpkg -L glyphery still lists files"
left=0
while read -r path; do
  if [ -e "$path" ] && [ ! -d "$path" ]; then echo "left behind: $path" >&2; left=1; fi
done <"$work/files.txt"
[ -e /usr/share/doc/glyphery ] && { echo "left behind: /usr/share/doc/glyphery" >&2; left=1; }
[ "$left" -eq 0 ] || fail "files of the package are left after apt-get purge"
echo "The package is gone: no file of its $(wc -l <"$work/files.txt") paths is left"
