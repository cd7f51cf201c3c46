#!/bin/sh
# Installs the Debian packages the build, the tests and the demo need; does nothing when they
# are all there. Adds a deb-src entry so that the win64 dependencies can be built from Debian's
# own sources. Runs as root, non-interactive.
set -eu

packages="cmake ninja-build g++ pkg-config dpkg-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
libpng-dev zlib1g-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
wine64 xvfb xauth sox espeak-ng python3 fonts-liberation"

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done

src=/etc/apt/sources.list.d/kelpa-deb-src.sources
need_update=""
if [ ! -f "$src" ]; then
    cat > "$src" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    need_update=1
fi

if [ -n "$missing" ] || [ -n "$need_update" ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    if [ -n "$missing" ]; then
        echo "installing:$missing"
        # shellcheck disable=SC2086
        apt-get install -y -qq $missing >/dev/null
    fi
fi
