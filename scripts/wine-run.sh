#!/bin/sh
# Runs a win64 executable under wine, in a prefix private to the build tree.
# CMake uses it as the cross-compiling emulator; tools and the demo call it too.
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${KELPA_WINEPREFIX:-$root/build/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if command -v wine64 >/dev/null 2>&1; then wine=wine64
elif [ -x /usr/lib/wine/wine64 ]; then wine=/usr/lib/wine/wine64
else wine=wine; fi
exec "$wine" "$@"
