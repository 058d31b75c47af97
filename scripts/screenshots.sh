#!/usr/bin/env bash
# Takes the README's screenshots of the running programs on private X displays: the main window
# with a pasted sample text and the About box, on Linux (Qt) and under Wine (Win32), the
# Character Details window of the sample's euro sign, and on Linux the Findings window beside the
# main window with a text that has findings, into docs/.
# Usage: scripts/screenshots.sh [linux|windows]   (no argument: both). Run by hand when the look changes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

usage() {
  echo "usage: $0 [linux|windows]   (no argument: both)" >&2
  exit 2
}
[ $# -le 1 ] || usage
target=${1:-all}
case "$target" in linux | windows | all) ;; *) usage ;; esac

# Both programs take their ANSI code page from the locale; C.UTF-8 gives code page 1252, where
# the euro sign is 128 and the Japanese character has no code (63, the default character).
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE LC_CTYPE WAYLAND_DISPLAY

# The sample: two lines joined by CR LF, a tab, a euro sign and a Japanese character (U+65E5).
SAMPLE_TEXT=$(printf 'Hello\r\nA\t\xe2\x82\xac \xe6\x97\xa5')
# The findings sample: a right-to-left override, a zero-width space, a no-break space
# and a name whose UTF-8 was read as code page 1252 ("Nicolás" as "NicolÃ¡s").
FINDINGS_TEXT=$(printf 'Hello \xe2\x80\xaeworld\r\nzero\xe2\x80\x8bwidth\r\nno\xc2\xa0break\r\nNicol\xc3\x83\xc2\xa1s')
WINDOW_TIMEOUT=30   # seconds for a window to appear; the first Wine start gets more
LOGS="$PWD/build/screenshots"

fail() {
  echo "error: $*" >&2
  exit 1
}

# Prints the id of the visible window whose title is exactly $1, once it is there.
wait_for_window() {
  local title=$1 seconds=$2 log=$3 id
  if ! id=$(timeout "$seconds" xdotool search --sync --onlyvisible --name "^${title}\$" 2>/dev/null |
    head -n 1) || [ -z "$id" ]; then
    fail "the window \"$title\" did not appear within $seconds s; see $log"
  fi
  echo "$id"
}

# The window's rectangle on the screen with its frame, as WxH+X+Y: the client area that
# xwininfo reports, grown by the window manager's frame extents when there is a manager.
window_rectangle() {
  local id=$1 x y w h left=0 right=0 top=0 bottom=0 extents
  read -r x y w h < <(xwininfo -id "$id" | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }')
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ,)
  if [ -n "$extents" ]; then read -r left right top bottom <<<"$extents"; fi
  echo "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"
}

picture_hash() {
  import -window root -crop "$1" -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

# Waits until the picture in rectangle $1 differs from the one hashed as $2 (empty: any picture)
# and then stays the same for several looks in a row: the program has finished drawing.
wait_for_picture() {
  local rectangle=$1 before=$2 seconds=$3 what=$4 last="" now steady=0
  local deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    now=$(picture_hash "$rectangle")
    if [ "$now" != "$before" ] && [ "$now" = "$last" ]; then
      steady=$((steady + 1))
      [ "$steady" -lt 3 ] || return 0
    else
      steady=0
    fi
    last=$now
    sleep 0.1
  done
  fail "$what did not finish drawing within $seconds s"
}

# Waits until the window's rectangle (frame included) stops moving, then prints it.
wait_for_rectangle() {
  local id=$1 what=$2 last="" now steady=0 deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ]; do
    now=$(window_rectangle "$id")
    if [ "$now" = "$last" ]; then
      steady=$((steady + 1))
      if [ "$steady" -ge 3 ]; then echo "$now"; return 0; fi
    else
      steady=0
    fi
    last=$now
    sleep 0.1
  done
  fail "$what kept moving or resizing for 10 s"
}

# Saves rectangle $1 of the screen as PNG $2, stripped and optimised. The text box's caret
# blinks: of the looks over more than one blink period, the darkest (caret shown) is kept, so
# that the same window gives the same picture every time.
save_shot() {
  local rectangle=$1 file=$2 scratch look mean best="" best_mean=2
  scratch="$LOGS/$(basename "$file" .png)"   # looks outside docs/, should the run be stopped
  for look in $(seq 12); do
    import -window root -crop "$rectangle" +repage -strip "$scratch.$look.png"
    mean=$(convert "$scratch.$look.png" -format '%[fx:mean]' info:)
    if awk -v a="$mean" -v b="$best_mean" 'BEGIN { exit !(a < b) }'; then
      [ -z "$best" ] || rm -f "$scratch.$best.png"
      best=$look best_mean=$mean
    else
      rm -f "$scratch.$look.png"
    fi
    sleep 0.1
  done
  optipng -quiet -o5 "$scratch.$best.png"
  mv -f "$scratch.$best.png" "$file"
  echo "wrote $file ($(identify -format '%wx%h' "$file"), $(stat -c %s "$file") bytes)"
}

# Puts the sample text (or $2) on the X clipboard, served by xclip until it is killed, and waits
# until the clipboard gives it back. Prints xclip's process id.
offer_sample_on_clipboard() {
  local folder=$1 text=${2:-$SAMPLE_TEXT}
  printf '%s' "$text" >"$folder/sample.txt"
  xclip -quiet -selection clipboard -i "$folder/sample.txt" >"$folder/xclip.log" 2>&1 &
  local pid=$!
  for _ in $(seq 50); do
    if xclip -selection clipboard -o 2>/dev/null | cmp -s - "$folder/sample.txt"; then
      echo "$pid"
      return 0
    fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  fail "the sample text could not be put on the X clipboard; see $folder/xclip.log"
}

# Pastes the sample into the focused text box the way a user does (Ctrl+A over the text that
# is there, Ctrl+V), waits for the listing, and saves rectangle $1 as $2.
paste_sample_and_shoot() {
  local rectangle=$1 file=$2 park_x=$3 park_y=$4 before
  before=$(picture_hash "$rectangle")
  xdotool key --clearmodifiers ctrl+a ctrl+v
  xdotool mousemove --sync "$park_x" "$park_y"   # the pointer away from the window
  wait_for_picture "$rectangle" "$before" 10 "the listing after Ctrl+V"
  save_shot "$rectangle" "$file"
}

# Opens File > About... with Alt+F, B; waits for the About box and saves it as $2.
open_about_and_shoot() {
  local log=$1 file=$2 about rectangle
  xdotool key --clearmodifiers --delay 300 alt+f b
  about=$(wait_for_window "About Glyphery" "$WINDOW_TIMEOUT" "$log")
  rectangle=$(wait_for_rectangle "$about" "The About box")
  wait_for_picture "$rectangle" "" 10 "The About box"
  save_shot "$rectangle" "$file"
}

# Closes the About box with Esc, moves to the list with Tab, goes up two rows to the euro sign
# and opens its Character Details window with Enter; saves that window as $2.
open_details_and_shoot() {
  local log=$1 file=$2 details rectangle
  xdotool key --clearmodifiers Escape
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^About Glyphery$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool key --clearmodifiers --delay 200 Tab Up Up Return
  details=$(wait_for_window "Character Details" "$WINDOW_TIMEOUT" "$log")
  rectangle=$(wait_for_rectangle "$details" "The Character Details window")
  wait_for_picture "$rectangle" "" 10 "The Character Details window"
  save_shot "$rectangle" "$file"
}

# The smallest rectangle (WxH+X+Y) that holds both rectangles $1 and $2.
union_rectangle() {
  echo "$1 $2" | awk -F'[x+ ]' '{
    l = ($3 < $7) ? $3 : $7; t = ($4 < $8) ? $4 : $8
    r = ($3 + $1 > $7 + $5) ? $3 + $1 : $7 + $5; b = ($4 + $2 > $8 + $6) ? $4 + $2 : $8 + $6
    printf "%dx%d+%d+%d\n", r - l, b - t, l, t }'
}

# Closes the Character Details window (Esc), goes back to the main window ($3, its id) and to its
# text box (Shift+Tab from the list), pastes the text with findings and opens the Findings window
# with Ctrl+Shift+F; saves the main window and the Findings window beside it as $2.
open_findings_and_shoot() {
  local log=$1 file=$2 form1=$3 folder=$4 findings rectangle
  xdotool key --clearmodifiers Escape
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Character Details$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool windowactivate --sync "$form1"
  xdotool key --clearmodifiers shift+Tab
  pids+=("$(offer_sample_on_clipboard "$folder" "$FINDINGS_TEXT")")
  xdotool key --clearmodifiers --delay 200 ctrl+a ctrl+v ctrl+shift+f
  findings=$(wait_for_window Findings "$WINDOW_TIMEOUT" "$log")
  rectangle=$(union_rectangle "$(wait_for_rectangle "$form1" "Glyphery's main window")" \
    "$(wait_for_rectangle "$findings" "The Findings window")")
  xdotool mousemove --sync 1279 799   # the pointer away from the windows
  wait_for_picture "$rectangle" "" 10 "The Findings window"
  save_shot "$rectangle" "$file"
}

shoot_linux() {
  # pids and work are global: the exit trap reads them after this function has returned.
  local logs="$LOGS/linux" display_file display id rectangle
  pids=()
  rm -rf "$logs"
  mkdir -p "$logs"
  work=$(mktemp -d)
  # Stops what this part started, newest first, so that the X server goes last.
  cleanup_linux() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
  }
  trap cleanup_linux EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM

  # Settings, caches and runtime files of this run only: the user's own do not change the look.
  mkdir -p "$work/config/openbox" "$work/cache" "$work/runtime"
  # Openbox's own settings, with title bars like the Windows ones: icon, title, close button.
  sed 's|<titleLayout>.*</titleLayout>|<titleLayout>NLC</titleLayout>|' /etc/xdg/openbox/rc.xml \
    >"$work/config/openbox/rc.xml"
  chmod 700 "$work/runtime"
  export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
  # No session bus: Qt would otherwise have dbus-launch start one for the display.
  export DBUS_SESSION_BUS_ADDRESS=disabled:

  display_file="$work/display"
  exec 5>"$display_file"
  Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp >"$logs/xvfb.log" 2>&1 &
  pids+=($!)
  exec 5>&-
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  [ -s "$display_file" ] || fail "the virtual X display (Xvfb) did not start; see $logs/xvfb.log"
  display=$(cat "$display_file")
  export DISPLAY=":$display"

  # A window manager for the title bars; a window mapped before it has taken the screen over can
  # stay unmanaged and unmapped, so wait until it announces itself.
  openbox --sm-disable >"$logs/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    fail "the window manager (openbox) did not start; see $logs/openbox.log"

  QT_QPA_PLATFORM=xcb build/default/glyphery >"$logs/glyphery.log" 2>&1 &
  pids+=($!)
  id=$(wait_for_window Glyphery "$WINDOW_TIMEOUT" "$logs/glyphery.log")
  xdotool windowactivate --sync "$id"
  rectangle=$(wait_for_rectangle "$id" "Glyphery's main window")
  wait_for_picture "$rectangle" "" 10 "Glyphery's main window"

  pids+=("$(offer_sample_on_clipboard "$work")")
  paste_sample_and_shoot "$rectangle" docs/glyphery-linux.png 1279 799
  open_about_and_shoot "$logs/glyphery.log" docs/about-linux.png
  open_details_and_shoot "$logs/glyphery.log" docs/details-linux.png
  open_findings_and_shoot "$logs/glyphery.log" docs/findings-linux.png "$id" "$work"
}

shoot_windows() {
  local logs="$LOGS/windows" id rectangle x y
  pids=()   # global, for the exit trap
  rm -rf "$logs"
  mkdir -p "$logs"
  source scripts/wine-session.sh
  cleanup_windows() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wine_session_stop
    wait 2>/dev/null || true
  }
  trap 'exit 130' INT
  trap 'exit 143' TERM
  # A prefix in build/windows, a private Xvfb and a 1280x1024 Wine desktop; its windows are X
  # windows inside the desktop's, frame and caption included, so no frame extents are added.
  wine_session_start "$PWD/build/windows" keep private
  trap cleanup_windows EXIT   # after the start, which sets its own

  wine build/windows/Glyphery.exe >"$logs/glyphery.log" 2>&1 &
  pids+=($!)
  id=$(wait_for_window Glyphery $((WINDOW_TIMEOUT * 2)) "$logs/glyphery.log")
  rectangle=$(wait_for_rectangle "$id" "Glyphery's main window")
  wait_for_picture "$rectangle" "" 10 "Glyphery's main window"

  # No window manager on this display: the keyboard goes to the X window under the pointer,
  # the desktop, which hands it to the foreground program.
  read -r x y < <(echo "$rectangle" | awk -F'[x+]' '{ print $3 + int($1 / 2), $4 + int($2 / 2) }')
  xdotool mousemove --sync "$x" "$y"
  pids+=("$(offer_sample_on_clipboard "$logs")")
  paste_sample_and_shoot "$rectangle" docs/glyphery-windows.png 1279 1023
  open_about_and_shoot "$logs/glyphery.log" docs/about-windows.png
  open_details_and_shoot "$logs/glyphery.log" docs/details-windows.png
  kill "${pids[-1]}" 2>/dev/null || true   # the first sample's xclip
  pids+=("$(offer_sample_on_clipboard "$logs" "$FINDINGS_TEXT")")
  open_findings_and_shoot_windows "$logs/glyphery.log" "$rectangle" docs/findings-windows.png
}

# Closes the Character Details window (Esc, back to the list), goes to the text box (Tab), pastes
# the findings sample over the text (Ctrl+A, Ctrl+V) and opens the Findings window
# (Ctrl+Shift+F), whose first row it chooses (Down, Enter), so that Form1's list shows the marked
# rows from there on; saves the Findings window and Form1 ($2), side by side, as $3.
open_findings_and_shoot_windows() {
  local log=$1 form1=$2 file=$3 findings rectangle both
  xdotool key --clearmodifiers --delay 300 Escape Tab ctrl+a ctrl+v
  sleep 1
  xdotool key --clearmodifiers ctrl+shift+f
  findings=$(wait_for_window "Findings" "$WINDOW_TIMEOUT" "$log")
  sleep 1
  xdotool key --clearmodifiers --delay 300 Down Return
  rectangle=$(wait_for_rectangle "$findings" "The Findings window")
  # The smallest rectangle that holds both windows.
  both=$(printf '%s %s\n' "$rectangle" "$form1" | awk -F'[ x+]' '{
    l = ($3 < $7) ? $3 : $7; t = ($4 < $8) ? $4 : $8
    r = ($3 + $1 > $7 + $5) ? $3 + $1 : $7 + $5; b = ($4 + $2 > $8 + $6) ? $4 + $2 : $8 + $6
    printf "%dx%d+%d+%d\n", r - l, b - t, l, t }')
  wait_for_picture "$both" "" 10 "The Findings window beside Form1"
  save_shot "$both" "$file"
}

# Closes the About box (Esc), moves from the text box to the list (Tab), up from the caret's row
# (日, the last) to the euro sign's, and opens the Character Details window with Enter; saves it as $2.
open_details_and_shoot() {
  local log=$1 file=$2 details rectangle
  xdotool key --clearmodifiers --delay 300 Escape Tab Up Up Return
  details=$(wait_for_window "Character Details" "$WINDOW_TIMEOUT" "$log")
  rectangle=$(wait_for_rectangle "$details" "The Character Details window")
  wait_for_picture "$rectangle" "" 10 "The Character Details window"
  save_shot "$rectangle" "$file"
}

scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${VIRTUAL_DISPLAY_PACKAGES[@]}" \
  "${SCREENSHOT_PACKAGES[@]}"
mkdir -p docs
if [ "$target" != windows ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target glyphery
  (shoot_linux)
fi
if [ "$target" != linux ]; then
  scripts/ensure-packages.sh "${WINDOWS_BUILD_PACKAGES[@]}" "${WINE_PACKAGES[@]}"
  cmake --preset windows >/dev/null
  cmake --build --preset windows --target Glyphery
  (shoot_windows)
fi
