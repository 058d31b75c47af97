# A private Wine session for the Windows build, sourced by the scripts that run Glyphery.exe or
# its tests: a Wine prefix inside the build folder, an X display (the caller's, or a private
# Xvfb), a persistent wine server and a virtual desktop. wine_session_stop ends all of it.
# shellcheck shell=bash

wine_session_log=
wine_session_xvfb_pid=
wine_session_dpi_prefixes=()
wine_session_dpi_xvfb_pids=()

# wine_session_start <build folder> [fresh|keep] [private|shared]
#   fresh: a new prefix every time (tests); keep: reuse it once made (running the program).
#   private: always a private Xvfb display; shared: the caller's display when there is one.
wine_session_start() {
  local build=$1 freshness=${2:-keep} display_mode=${3:-private}
  export WINEPREFIX="$build/wineprefix" WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="   # no offer to install Mono or Gecko
  wine_session_log="$build/wine-logs"
  mkdir -p "$wine_session_log"
  trap wine_session_stop EXIT

  if [ "$freshness" = fresh ]; then
    WINEPREFIX="$WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # No display while the prefix is made, so that no desktop exists before the settings do.
    env -u DISPLAY wineboot -i >"$wine_session_log/wineboot.log" 2>&1
    cat >"$wine_session_log/settings.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1280x1024"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"MS UI Gothic"="WenQuanYi Micro Hei"
"SimSun"="WenQuanYi Micro Hei"
"PMingLiU"="WenQuanYi Micro Hei"
"Gulim"="WenQuanYi Micro Hei"
REG
    env -u DISPLAY wine regedit /S "$wine_session_log/settings.reg" >"$wine_session_log/regedit.log" 2>&1
    # Debian's Wine does not look in /usr/share/wine/fonts: Tahoma, and Marlett for the
    # caption buttons, must be in the prefix's Fonts folder.
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    wineserver -k >/dev/null 2>&1 || true   # saves the registry
  fi

  if [ "$display_mode" = private ] || [ -z "${DISPLAY:-}" ]; then
    local display_file="$wine_session_log/display"
    rm -f "$display_file"
    exec 5>"$display_file"
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >"$wine_session_log/xvfb.log" 2>&1 &
    wine_session_xvfb_pid=$!
    exec 5>&-
    for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
    if [ ! -s "$display_file" ]; then
      echo "error: the virtual X display (Xvfb) did not start; see $wine_session_log/xvfb.log" >&2
      return 1
    fi
    export DISPLAY=":$(cat "$display_file")"
  fi
  # A persistent server and the desktop, started here with their output in files: a Wine
  # process started by a test would otherwise start them and keep the test's output open.
  wineserver -p >"$wine_session_log/wineserver.log" 2>&1
  wine explorer /desktop=Default,1280x1024 >"$wine_session_log/explorer.log" 2>&1 &
  wine cmd /c exit >/dev/null 2>&1 || true   # the first start: loader and services
}

# wine_session_add_dpi_prefixes <build folder> <dpi>...
#   After wine_session_start: for each DPI a copy of the session's prefix whose system DPI
#   (LogPixels) is that value, <build>/wineprefix-dpi<dpi>, each with its own server, virtual
#   desktop and private Xvfb display (written to the prefix's file `display`), so that its
#   windows never take the focus from the session's. The copy links the prefix's files and
#   copies its registry, which the server replaces rather than rewrites.
wine_session_add_dpi_prefixes() {
  local build=$1 dpi starting=()
  shift
  for dpi in "$@"; do
    local prefix="$build/wineprefix-dpi$dpi"
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
    rm -rf "$prefix"
    cp -al "$WINEPREFIX" "$prefix"
    local hive
    for hive in system.reg user.reg userdef.reg; do
      [ -f "$prefix/$hive" ] && rm "$prefix/$hive" && cp -p "$WINEPREFIX/$hive" "$prefix/$hive"
    done
    wine_session_dpi_prefixes+=("$prefix")
    local display_file="$prefix/display"
    rm -f "$display_file"
    exec 5>"$display_file.new"
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >"$wine_session_log/xvfb-dpi$dpi.log" 2>&1 &
    wine_session_dpi_xvfb_pids+=($!)
    exec 5>&-
    for _ in $(seq 100); do [ -s "$display_file.new" ] && break; sleep 0.1; done
    if [ ! -s "$display_file.new" ]; then
      echo "error: the virtual X display for $dpi dpi did not start; see $wine_session_log/xvfb-dpi$dpi.log" >&2
      return 1
    fi
    (
      export WINEPREFIX="$prefix" DISPLAY=":$(cat "$display_file.new")"
      env -u DISPLAY wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        >"$wine_session_log/reg-dpi$dpi.log" 2>&1
      wineserver -k >/dev/null 2>&1 || true   # saves the registry; the next start reads the DPI
      wineserver -p >"$wine_session_log/wineserver-dpi$dpi.log" 2>&1
      wine explorer /desktop=Default,1280x1024 >"$wine_session_log/explorer-dpi$dpi.log" 2>&1 &
      wine cmd /c exit >/dev/null 2>&1 || true
    ) &
    starting+=($!)
    sed 's/^/:/' "$display_file.new" >"$display_file.tmp" && mv "$display_file.tmp" "$display_file"
    rm -f "$display_file.new"
  done
  local pid
  for pid in "${starting[@]}"; do wait "$pid"; done   # every first start; the desktops keep running
}

wine_session_stop() {
  local prefix pid
  for prefix in "${wine_session_dpi_prefixes[@]}"; do
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  done
  wine_session_dpi_prefixes=()
  for pid in "${wine_session_dpi_xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wine_session_dpi_xvfb_pids=()
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true  # this prefix's server and every process in it
  fi
  if [ -n "$wine_session_xvfb_pid" ]; then
    kill "$wine_session_xvfb_pid" 2>/dev/null || true
    wine_session_xvfb_pid=
  fi
}
