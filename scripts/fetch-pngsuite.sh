#!/bin/sh
# Copies the PNG reference images that ship in Debian's libpng1.6 source package (contrib/pngsuite
# and contrib/testpngs) into build/pngsuite for the decoder tests. They are never committed.
# Uses the source that deps-win64.sh unpacked into build/deps/src, or fetches the source itself.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
target="$root/build/pngsuite"
source_dir=$(find "$root/build/deps/src" -maxdepth 1 -type d -name 'libpng1.6-*' 2>/dev/null | head -n 1)

if [ -z "$source_dir" ]; then
    work="$root/build/libpng-source"
    mkdir -p "$work"
    source_dir=$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
    if [ -z "$source_dir" ]; then
        (cd "$work" && apt-get source -qq libpng1.6 >/dev/null)
        source_dir=$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
    fi
fi
if [ -z "$source_dir" ] || [ ! -d "$source_dir/contrib/pngsuite" ]; then
    echo "error: no libpng1.6 source with contrib/pngsuite found" >&2
    exit 1
fi

rm -rf "$target"
mkdir -p "$target"
cp -R "$source_dir/contrib/pngsuite" "$target/pngsuite"
cp -R "$source_dir/contrib/testpngs" "$target/testpngs"
count=$(find "$target" -name '*.png' | wc -l)
echo "PngSuite: $count images in $target (from $source_dir)"
