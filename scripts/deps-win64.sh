#!/bin/sh
# Builds the win64 static libraries the cross build links: zlib and libpng from Debian bookworm's
# source packages (pinned below) and GoogleTest from the sources Debian's googletest package
# installs. The result lands in build/deps/win64 and is reused while the pins are unchanged.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
prefix="$root/build/deps/win64"
work="$root/build/deps/src"
# Pinned source versions, the preferred first; the archive keeps the bookworm release ones for good.
zlib_versions="1:1.2.13.dfsg-1"
png_versions="1.6.39-2+deb12u5 1.6.39-2"
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
stamp="zlib $zlib_versions libpng $png_versions googletest $gtest_version"

if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp" ]; then
    echo "win64 dependencies: cached ($stamp)"
    exit 0
fi

rm -rf "$prefix" "$work"
mkdir -p "$prefix/include" "$prefix/lib" "$work"
toolchain="$root/cmake/toolchain-mingw64.cmake"
jobs=$(nproc)

fetch_source() {   # package "versions": the first version the archive serves, unpacked into $work
    package=$1
    for v in $2; do
        if (cd "$work" && apt-get source -qq "$package=$v" >/dev/null 2>&1); then
            echo "  $package $v"
            return 0
        fi
        rm -rf "$work"/*"$package"* 2>/dev/null || true
    done
    echo "error: no pinned version of $package could be fetched ($2)" >&2
    exit 1
}

echo "win64 dependencies: building zlib"
fetch_source zlib "$zlib_versions"
zdir=$(find "$work" -maxdepth 1 -type d -name 'zlib-*' | head -n 1)
# Debian's source drops the win32 makefiles; the library is its fifteen C files.
mkdir -p "$work/zlib-build"
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    x86_64-w64-mingw32-gcc-posix -O2 -c "$zdir/$f.c" -o "$work/zlib-build/$f.o"
done
x86_64-w64-mingw32-ar rcs "$prefix/lib/libz.a" "$work"/zlib-build/*.o
cp "$zdir/zlib.h" "$zdir/zconf.h" "$prefix/include/"

echo "win64 dependencies: building libpng"
fetch_source libpng1.6 "$png_versions"
pdir=$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
cmake -S "$pdir" -B "$work/png-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DKELPA_DEPS_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" >/dev/null
cmake --build "$work/png-build" -j "$jobs" >/dev/null
cmake --install "$work/png-build" >/dev/null

echo "win64 dependencies: building GoogleTest"
cmake -S /usr/src/googletest -B "$work/gtest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON >/dev/null
cmake --build "$work/gtest-build" -j "$jobs" >/dev/null
cmake --install "$work/gtest-build" >/dev/null

echo "$stamp" > "$prefix/.stamp"
echo "win64 dependencies: built ($stamp)"
