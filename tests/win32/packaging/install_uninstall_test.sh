#!/usr/bin/env bash
# Runs Glyphery's installer silently in the Wine session's prefix, checks what it put where,
# starts the program from its Start menu shortcut (the uninstaller must refuse, with a non-zero
# status, while it runs),
# then uninstalls silently and checks that nothing of it is left. Needs the session of
# scripts/wine-session.sh (WINEPREFIX, DISPLAY).
# usage: install_uninstall_test.sh <setup.exe> <package files folder> <package_probe.exe> <glyphery.ico> <version>
set -euo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 <setup.exe> <package files folder> <package_probe.exe> <glyphery.ico> <version>" >&2
  exit 2
fi
installer=$1 files=$2 probe=$3 icon=$4 version=$5
for needed in "$installer" "$files/Glyphery.exe" "$files/glyphery-list.exe" "$files/README.txt" "$files/LICENSE.txt" "$probe" "$icon"; do
  [ -f "$needed" ] || { echo "error: $needed does not exist" >&2; exit 2; }
done
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
  echo "error: run inside the Wine session (scripts/test-windows.sh): WINEPREFIX and DISPLAY must be set" >&2
  exit 2
fi

started=$SECONDS
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
# Wine's console programs end their lines in CRLF.
run_wine() { timeout 120 wine "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Glyphery'
folders=$(run_wine "$probe" folders) || true
folder_of() { sed -n "s/^$1=//p" <<<"$folders"; }
program_files=$(folder_of ProgramFiles)
common_programs=$(folder_of CommonPrograms)
user_programs=$(folder_of Programs)
if [ -z "$program_files" ] || [ -z "$common_programs" ] || [ -z "$user_programs" ]; then
  echo "error: the probe did not name the system's folders:"; echo "$folders"; exit 1
fi
install_dir="$program_files\\Glyphery"
unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
unix_install_dir=$(unix_path "$install_dir")
unix_start_menu_folder=$(unix_path "$common_programs\\Glyphery")
unix_shortcut="$unix_start_menu_folder/Glyphery.lnk"
unix_user_folder=$(unix_path "$user_programs\\Glyphery")
if [ -z "$unix_install_dir" ] || [ -z "$unix_start_menu_folder" ] || [ -z "$unix_user_folder" ]; then
  echo "error: winepath cannot turn the Windows folders into Linux paths" >&2; exit 1
fi
echo "install folder: $install_dir ($unix_install_dir)"
echo "shortcut: $common_programs\\Glyphery\\Glyphery.lnk"

key_exists() { run_wine reg query "$key" >/dev/null 2>&1; }
nothing_installed() {
  [ ! -e "$unix_install_dir" ] && [ ! -e "$unix_start_menu_folder" ] && ! key_exists
}
wait_until_nothing_installed() {  # <seconds>
  local deadline=$((SECONDS + $1))
  until nothing_installed; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
if ! nothing_installed; then
  echo "error: Glyphery is already installed in $WINEPREFIX (an earlier run?): start a fresh session" >&2
  exit 1
fi

# Whatever happens from here, the prefix is left without Glyphery if the uninstaller can do it.
cleanup() {
  if [ -f "$unix_install_dir/Uninstall.exe" ]; then
    timeout 60 wine "$unix_install_dir/Uninstall.exe" /S >/dev/null 2>&1 || true
    wait_until_nothing_installed 30 || true
  fi
}
trap cleanup EXIT

# The installer itself: version information and the program's icon.
installer_version=$(run_wine "$probe" version "$(winepath -w "$installer" | tr -d '\r')") ||
  fail "the installer's version information cannot be read"
echo "$installer_version" | sed 's/^/  installer /'
version_value() { sed -n "s/^$1=//p" <<<"$installer_version"; }
for expected in "FixedFileVersion=$version.0" "FixedProductVersion=$version.0" "ProductName=Glyphery" \
                "ProductVersion=$version" "FileVersion=$version" "CompanyName=Glyphery developers" \
                "FileDescription=Glyphery $version Setup"; do
  actual=$(version_value "${expected%%=*}")
  [ "$actual" = "${expected#*=}" ] && pass "installer ${expected%%=*} is '$actual'" ||
    fail "installer ${expected%%=*} is '$actual', not '${expected#*=}'"
done
[[ "$(version_value LegalCopyright)" == *"Glyphery developers"* ]] && pass "installer copyright names the developers" ||
  fail "installer LegalCopyright is '$(version_value LegalCopyright)'"
if run_wine "$probe" icon "$(winepath -w "$installer" | tr -d '\r')" "$(winepath -w "$icon" | tr -d '\r')"; then
  pass "the installer's icon is glyphery.ico"
else
  fail "the installer's icon is not glyphery.ico"
fi

# Silent install: wine returns when the installer has ended.
install_started=$SECONDS
if run_wine "$installer" /S; then
  pass "silent install ended with 0 after $((SECONDS - install_started)) s"
else
  fail "silent install ended with $?"
fi

# Files: exactly the packaged ones, byte for byte, and the uninstaller.
for name in Glyphery.exe glyphery-list.exe README.txt LICENSE.txt; do
  if cmp -s "$files/$name" "$unix_install_dir/$name"; then
    pass "installed $name is the packaged one"
  else
    fail "installed $name is missing or differs from $files/$name"
  fi
done
if [ -f "$unix_install_dir/Uninstall.exe" ] && [ "$(head -c 2 "$unix_install_dir/Uninstall.exe")" = MZ ]; then
  pass "Uninstall.exe is there"
else
  fail "no Uninstall.exe in the install folder"
fi
listing=$(cd "$unix_install_dir" 2>/dev/null && ls -A | LC_ALL=C sort | tr '\n' ' ')
[ "$listing" = "Glyphery.exe LICENSE.txt README.txt Uninstall.exe glyphery-list.exe " ] && pass "the install folder holds nothing else" ||
  fail "the install folder holds: $listing"

# The shortcut: in the all-users Start menu, not the installing user's.
[ -f "$unix_shortcut" ] && pass "the all-users Start menu has Glyphery\\Glyphery.lnk" ||
  fail "no shortcut at $unix_shortcut"
[ ! -e "$unix_user_folder" ] && pass "the user's own Start menu has no Glyphery folder" ||
  fail "a Glyphery folder was made in the user's own Start menu"

# Add/Remove Programs: "    Name    REG_TYPE    data" lines from reg query.
declare -A value_type value_data
value_line='^    ([^ ].*[^ ]|[^ ])    (REG_[A-Z_]+)(    (.*))?$'
while IFS= read -r line; do
  if [[ "$line" =~ $value_line ]]; then
    value_type[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
    value_data[${BASH_REMATCH[1]}]=${BASH_REMATCH[4]}
  fi
done < <(run_wine reg query "$key" 2>/dev/null || true)
expect_value() {  # name type data
  if [ "${value_type[$1]:-}" = "$2" ] && [ "${value_data[$1]:-}" = "$3" ]; then
    pass "$1 is $2 '$3'"
  else
    fail "$1 is ${value_type[$1]:-missing} '${value_data[$1]:-}', not $2 '$3'"
  fi
}
expect_value DisplayName REG_SZ "Glyphery"
expect_value DisplayVersion REG_SZ "$version"
expect_value Publisher REG_SZ "Glyphery developers"
expect_value DisplayIcon REG_SZ "$install_dir\\Glyphery.exe"
expect_value InstallLocation REG_SZ "$install_dir"
expect_value UninstallString REG_SZ "\"$install_dir\\Uninstall.exe\""
expect_value QuietUninstallString REG_SZ "\"$install_dir\\Uninstall.exe\" /S"
expect_value NoModify REG_DWORD 0x1
expect_value NoRepair REG_DWORD 0x1
# What Add/Remove Programs itself lists ("key|||name" lines from Wine's uninstaller).
run_wine uninstaller --list 2>/dev/null | grep -qx 'Glyphery|||Glyphery' &&
  pass "Add/Remove Programs lists Glyphery" || fail "Add/Remove Programs does not list Glyphery"
# EstimatedSize is in KiB: what the folder holds, give or take the rounding.
bytes=$(cat "$unix_install_dir"/* 2>/dev/null | wc -c)
size_kib=$(( ${value_data[EstimatedSize]:-0} ))
if [ "${value_type[EstimatedSize]:-}" = REG_DWORD ] && [ "$size_kib" -ge $((bytes / 1024)) ] &&
   [ "$size_kib" -le $(((bytes + 1023) / 1024)) ]; then
  pass "EstimatedSize is $size_kib KiB for $bytes bytes"
else
  fail "EstimatedSize is ${value_type[EstimatedSize]:-missing} '${value_data[EstimatedSize]:-}' for $bytes bytes"
fi

# The program, started the way the Start menu starts it; Form1 appears and closes again. While
# it is open the uninstaller, run as a user runs it ("Uninstall.exe /S", nothing more), must
# refuse with a non-zero status and remove nothing.
quiet=${value_data[QuietUninstallString]:-}
probe_output=$(run_wine "$probe" start-shortcut "$common_programs\\Glyphery\\Glyphery.lnk" \
                 "$install_dir\\Glyphery.exe" "$quiet") && started_ok=1 || started_ok=0
echo "$probe_output" | sed 's/^/  /'
[ "$started_ok" = 1 ] && pass "the shortcut starts the installed Glyphery.exe, whose Form1 appears and closes" ||
  fail "starting Glyphery from its shortcut failed"
grep -qx "while open: exit code=5" <<<"$probe_output" &&
  pass "'$quiet' refuses with ERROR_ACCESS_DENIED (5) while Glyphery runs" ||
  fail "'$quiet' did not end with 5 while Glyphery ran"
for name in Glyphery.exe README.txt LICENSE.txt Uninstall.exe; do
  [ -f "$unix_install_dir/$name" ] || fail "the refused uninstall removed $name"
done
[ -f "$unix_shortcut" ] && key_exists && pass "the refused uninstall left the shortcut and the key" ||
  fail "the refused uninstall removed the shortcut or the key"

# Silent uninstall as Add/Remove Programs runs it: its status is its own. Its own file and the
# folder go a moment after it has ended, deleted by a copy of it in the temporary folder.
if [[ "$quiet" =~ ^\"(.+)\"\ /S$ ]]; then
  uninstall_started=$SECONDS
  if run_wine "${BASH_REMATCH[1]}" /S; then
    pass "the silent uninstall ended with 0 after $((SECONDS - uninstall_started)) s"
  else
    fail "the uninstaller ended with $?"
  fi
  wait_until_nothing_installed 30 &&
    pass "nothing is left $((SECONDS - uninstall_started)) s after the uninstaller was started" ||
    fail "still not all removed 30 s after the uninstaller ended"
else
  fail "cannot run the QuietUninstallString '$quiet'"
fi
[ ! -e "$unix_install_dir" ] && pass "the install folder is gone" ||
  fail "the install folder is left: $(ls -A "$unix_install_dir" 2>/dev/null | tr '\n' ' ')"
[ ! -e "$unix_shortcut" ] && pass "the shortcut is gone" || fail "the shortcut is left"
[ ! -e "$unix_start_menu_folder" ] && pass "the Start menu folder is gone" || fail "the Start menu folder is left"
! key_exists && pass "the Add/Remove Programs key is gone" || fail "the Add/Remove Programs key is left"

echo "$failures failed checks, $((SECONDS - started)) s"
[ "$failures" -eq 0 ]
