# Sourced by the Windows scripts from the project's root: wine in a prefix
# of the Windows build's own, with one wine server for the whole run and the
# session's services started at once, all with their output going nowhere.
# A wine process that a program with captured output starts keeps that pipe
# open, and whoever reads it (CTest listing the tests, or CI reading the
# script's output) would wait for it forever. `stop_wine` ends them all.
export WINEPREFIX=$PWD/build/windows/wine WINEDEBUG=-all
wine=/usr/lib/wine/wine64
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p >/dev/null 2>&1 || true # fails when one runs already
"$wine" wineboot --init >/dev/null 2>&1

stop_wine() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
}
