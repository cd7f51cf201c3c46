#!/bin/sh
# The main job: builds the plug-in for win64 (Kelpa.dll) and Linux (Kelpa.so) and renders a
# short demo through it into out/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mkdir -p build/logs

scripts/install-packages.sh
scripts/deps-win64.sh
scripts/wine-prefix.sh
for preset in native-release win64-release; do
    echo "== building $preset (log: build/logs/$preset.log)"
    if ! { cmake --preset "$preset" && cmake --build --preset "$preset" -j 2; } > "build/logs/$preset.log" 2>&1; then
        tail -n 60 "build/logs/$preset.log"
        exit 1
    fi
done
if [ -x scripts/demo.sh ]; then
    scripts/demo.sh
fi
