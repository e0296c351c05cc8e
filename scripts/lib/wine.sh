# Sourced by the Windows scripts from the project's root: wine in a prefix
# of the Windows build's own, with one wine server for the whole run and the
# session's services started at once with their output going nowhere. A
# service that a program with captured output starts keeps that pipe open,
# and whoever reads it (CTest listing the tests) waits for it forever.
export WINEPREFIX=$PWD/build/windows/wine WINEDEBUG=-all
wine=/usr/lib/wine/wine64
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p 2>/dev/null || true # fails when one runs already
"$wine" wineboot --init >/dev/null 2>&1
