#!/bin/sh
# Re-renders the editor's images from resources/img/render.py, checks them and, given a file
# name, composes a picture of the whole editor from them:
#     sh scripts/render-artwork.sh [PREVIEW.png]
# A designer's step: the build uses the committed PNGs and never runs this. Installs Debian's
# cairo binding for python3 and the Liberation fonts when they are missing (as root).
set -eu

start=$(pwd)
cd "$(dirname "$0")/../resources/img"

# Debian's own interpreter: a python3 earlier on PATH may lack the Debian cairo module.
python="/usr/bin/python3 -B"

missing=""
$python -c "import cairo" 2>/dev/null || missing="$missing python3-cairo"
fc-list 2>/dev/null | grep -q "LiberationSans-Regular" || missing="$missing fonts-liberation"
if [ -n "$missing" ]; then
    echo "installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    # Another install may hold the package lock for a while.
    tries=0
    # shellcheck disable=SC2086
    until apt-get install -y -qq $missing >/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 10 ] || exit 1
        apt-get update -qq || true
        sleep 15
    done
fi

$python render.py
$python check.py
if [ $# -gt 0 ]; then
    case "$1" in /*) out="$1" ;; *) out="$start/$1" ;; esac
    mkdir -p "$(dirname "$out")"
    $python preview.py "$out"
    echo "preview: $out"
fi
