#!/bin/sh
# Opens Kelpa.dll's editor under wine (on a virtual X display) as a host does and saves what it
# shows: DIR/editor.png at the default program, DIR/editor-program-03.png with program 3 and
# "Freeze" on, so that knobs, menus and the switch stand elsewhere. DIR defaults to out/.
#   KELPA_WIN64_BUILD   build folder holding Kelpa.dll and tools/kelpa-host.exe (build/win64-release)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
win64=${KELPA_WIN64_BUILD:-build/win64-release}
mkdir -p "${1:-out}"
dir=$(cd "${1:-out}" && pwd)
if [ ! -f "$win64/Kelpa.dll" ] || [ ! -f "$win64/tools/kelpa-host.exe" ]; then
    echo "no win64 build in $win64 (Kelpa.dll, tools/kelpa-host.exe): no editor screenshots"
    exit 1
fi
shoot() {   # file, then kelpa-host options
    file=$1
    shift
    xvfb-run -a sh scripts/wine-run.sh "$win64/tools/kelpa-host.exe" "Z:$root/$win64/Kelpa.dll" "$@" \
        --editor-screenshot "Z:$dir/$file"
    echo "editor screenshot: $dir/$file"
}
shoot editor.png
shoot editor-program-03.png --program 3 --param "Freeze=on"
