# Sourced by the Windows scripts from the project's root: wine in a prefix
# of the Windows build's own, with one wine server for the whole run and the
# session's services started at once, all with their output going nowhere.
# A wine process that a program with captured output starts keeps that pipe
# open, and whoever reads it (CTest listing the tests, or CI reading the
# script's output) would wait for it forever. `stop_wine` ends them all and
# waits until they have ended, so that the next script's wine starts afresh.
# Every wine run has a time limit: a program that hangs ends the script with
# a clear failure instead of holding CI.
# What a program installs stays in the prefix: wine makes no menu entries,
# icons or file types of the Linux desktop from it (winemenubuilder), and the
# user's folders are folders of the prefix's own (below) rather than links
# into the Linux home.
# A script that needs a prefix of its own names it in wine_prefix.
export WINEPREFIX=${wine_prefix:-$PWD/build/windows/wine} WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
wine=/usr/lib/wine/wine64
mkdir -p "$WINEPREFIX"

stop_wine() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  timeout 60 /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
  if [ -n "${screen_pid:-}" ]; then
    kill "$screen_pid" 2>/dev/null || true
    wait "$screen_pid" 2>/dev/null || true
    screen_pid=""
  fi
}

stop_wine # what an earlier run may have left
/usr/lib/wine/wineserver -p >/dev/null 2>&1

# The window program's windows need a screen: a virtual one of the run's
# own, on a display number the X server picks.
screen_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$screen_file" >/dev/null 2>&1 &
screen_pid=$!
for _ in $(seq 100); do [ -s "$screen_file" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$screen_file")"
rm -f "$screen_file"

if ! timeout 300 "$wine" wineboot --init >/dev/null 2>&1; then
  echo "wine could not set up its prefix $WINEPREFIX" >&2
  exit 1
fi
for folder in "$WINEPREFIX"/drive_c/users/*/*; do
  [ ! -L "$folder" ] || { rm "$folder" && mkdir "$folder"; }
done
# Chinese in the system's own fonts, as a Chinese Windows links them to a
# Chinese face; here the Noto CJK fonts stand in.
for face in Tahoma "Segoe UI" "Microsoft Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2"; do
  timeout 60 "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$face" \
    /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK SC' /f >/dev/null 2>&1
done
