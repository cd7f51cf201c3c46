#!/bin/sh
# Refreshes docs/editor.png, the picture of the editor that the README shows, from the current
# win64 build (run sh scripts/build.sh first).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sh "$root/scripts/editor-screenshots.sh" "$work"
mkdir -p "$root/docs"
cp "$work/editor.png" "$root/docs/editor.png"
echo "docs/editor.png refreshed"
