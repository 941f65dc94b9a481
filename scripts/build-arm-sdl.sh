#!/usr/bin/env bash
# Builds the handheld game's library stack for 32-bit ARM as static libraries
# into one prefix (default build-arm-sdl/): zlib, libpng and SDL 1.2 from
# Debian's source packages with their Debian patches, and the PNG loader in
# tools/arm/sdl_image/ as libSDL_image (Debian's sdl-image1.2 sources are not
# served here). SDL is configured as on the console: framebuffer and dummy
# video, Linux joystick, OSS and dummy audio; no X11, OpenGL or audio servers.
# A finished prefix is reused while this script, the loader and the compiler
# settings are unchanged.
# cmake/arm-linux-gnueabi.cmake finds the prefix (ZARNIK_ARM_SDL_PREFIX).
# Usage: scripts/build-arm-sdl.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix=${1:-$root/build-arm-sdl}
case $prefix in /*) ;; *) prefix=$root/$prefix ;; esac
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 6)) && jobs=6

# Compiler and code generation as the toolchain file sets them (one home).
toolchain=$root/cmake/arm-linux-gnueabi.cmake
cache_default() { sed -n "s/^set($1 \"\\([^\"]*\\)\" CACHE.*/\\1/p" "$toolchain"; }
# ZARNIK_CROSS_PREFIX and ZARNIK_SYSROOT in the environment select another
# compiler (the device build's), as the same options do for CMake.
cross=${ZARNIK_CROSS_PREFIX:-$(cache_default ZARNIK_CROSS_PREFIX)}
host=$(basename "${cross%-}")
cflags="$(cache_default ZARNIK_ARM_FLAGS) -O2${ZARNIK_SYSROOT:+ --sysroot=$ZARNIK_SYSROOT}"

stamp=$prefix/stamp
key=$({ cat "$0" tools/arm/sdl_image/SDL_image.h tools/arm/sdl_image/IMG_png.c; echo "$cross $cflags"; } |
    sha256sum | cut -c1-16)
if [ -f "$stamp" ] && [ "$(head -n1 "$stamp")" = "$key" ]; then
    echo "ARM library stack: $prefix (built before: $(tail -n +2 "$stamp" | tr '\n' ' '))"
    exit 0
fi

bash scripts/setup-deps.sh g++-arm-linux-gnueabi libc6-dev-armel-cross dpkg-dev make
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# Source packages: a deb-src entry beside the machine's own Debian archive.
packages=(zlib libpng1.6 libsdl1.2)
if ! apt-cache showsrc "${packages[0]}" 2>/dev/null | grep -q '^Package:'; then
    . /etc/os-release
    mirror=$(awk -v RS= -v suite="$VERSION_CODENAME" \
        '/Types:[^\n]*deb/ && $0 ~ "Suites:[^\n]*[ \t]" suite "([ \t\n]|$)" {
             if (match($0, /URIs:[ \t]*[^ \t\n]+/)) { s = substr($0, RSTART, RLENGTH); sub(/URIs:[ \t]*/, "", s); print s; exit } }' \
        /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
    if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
        mirror=$(awk -v suite="$VERSION_CODENAME" '$1 == "deb" { for (i = 2; i < NF; i++) if ($(i + 1) == suite && $i !~ /^\[/) { print $i; exit } }' \
            /etc/apt/sources.list)
    fi
    [ -n "$mirror" ] || { echo "build-arm-sdl: no Debian archive for $VERSION_CODENAME in apt's sources" >&2; exit 1; }
    echo "Adding deb-src $mirror $VERSION_CODENAME"
    printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$mirror" "$VERSION_CODENAME" "$VERSION_CODENAME" |
        "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/zarnik-deb-src.sources >/dev/null
    "${sudo_cmd[@]}" apt-get update -q
fi

rm -rf "$prefix"
src=$prefix/src
mkdir -p "$src"
log=$prefix/build.log
echo "Building the ARM library stack into $prefix (log: $log)"
(cd "$src" && apt-get source -q "${packages[@]}") >"$log" 2>&1 || { tail -20 "$log"; exit 1; }
dir() { find "$src" -maxdepth 1 -type d -name "$1-*" | head -n1; }

run() {
    echo "  $1"
    shift
    if ! "$@" >>"$log" 2>&1; then
        tail -30 "$log"
        echo "build-arm-sdl: failed; see $log" >&2
        exit 1
    fi
}
export CC=${cross}gcc AR=${cross}ar RANLIB=${cross}ranlib
export CFLAGS=$cflags CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"

run zlib sh -c "cd '$(dir zlib)' && CHOST=$host ./configure --static --prefix='$prefix' &&
    make -j$jobs libz.a && make install"

# ARMv4T has no NEON.
run libpng sh -c "cd '$(dir libpng1.6)' && ./configure --host=$host --prefix='$prefix' \
    --disable-shared --enable-static --disable-arm-neon --disable-tools &&
    make -j$jobs libpng16.la && make install-libLTLIBRARIES install-pkgincludeHEADERS \
    install-nodist_pkgincludeHEADERS install-header-links install-library-links"

# Debian regenerates configure first; its one configure.in patch only finds
# pkg-config for back ends that are off here, so the shipped configure serves.
run "SDL 1.2" sh -c "cd '$(dir libsdl1.2)' && ./configure --host=$host --prefix='$prefix' \
    --disable-shared --enable-static --disable-rpath \
    --enable-video-fbcon --enable-video-dummy --enable-joystick --enable-input-events \
    --disable-video-x11 --disable-x11-shared --disable-dga --disable-video-dga \
    --disable-video-opengl --disable-video-directfb --disable-video-ggi --disable-video-svga \
    --disable-video-aalib --disable-video-caca --disable-input-tslib \
    --disable-alsa --disable-pulseaudio --disable-esd --disable-arts --disable-nas \
    --disable-nasm --disable-sdl-dlopen &&
    make -j$jobs && make install"

run SDL_image sh -c "cd '$src' && \$CC \$CFLAGS -Wall -Wextra -I'$prefix/include/SDL' -I'$prefix/include' \
    -c '$root/tools/arm/sdl_image/IMG_png.c' -o IMG_png.o && \$AR rcs '$prefix/lib/libSDL_image.a' IMG_png.o &&
    cp '$root/tools/arm/sdl_image/SDL_image.h' '$prefix/include/SDL/'"

versions=$(cd "$src" && for p in "${packages[@]}"; do sed -n 's/^Version: //p' "$p"_*.dsc; done)
rm -rf "$src"
printf '%s\n%s\n' "$key" "$versions" >"$stamp"
echo "ARM library stack: $prefix ($(echo $versions))"
