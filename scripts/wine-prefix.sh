#!/bin/sh
# Creates the build tree's private wine prefix once, so that parallel test runs find it ready.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${KELPA_WINEPREFIX:-$root/build/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    echo "wine: creating the prefix $WINEPREFIX"
    wine64 wineboot --init >/dev/null 2>&1 || /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
    wineserver -w 2>/dev/null || /usr/lib/wine/wineserver -w 2>/dev/null || true
fi
