# Sourced by the Windows scripts from the project's root: wine in a prefix
# of the Windows build's own, with one wine server for the whole run and the
# session's services started at once, all with their output going nowhere.
# A wine process that a program with captured output starts keeps that pipe
# open, and whoever reads it (CTest listing the tests, or CI reading the
# script's output) would wait for it forever. `stop_wine` ends them all and
# waits until they have ended, so that the next script's wine starts afresh.
# Every wine run has a time limit: a program that hangs ends the script with
# a clear failure instead of holding CI.
export WINEPREFIX=$PWD/build/windows/wine WINEDEBUG=-all
wine=/usr/lib/wine/wine64
mkdir -p "$WINEPREFIX"

stop_wine() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  timeout 60 /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
}

stop_wine # what an earlier run may have left
/usr/lib/wine/wineserver -p >/dev/null 2>&1
if ! timeout 300 "$wine" wineboot --init >/dev/null 2>&1; then
  echo "wine could not set up its prefix $WINEPREFIX" >&2
  exit 1
fi
