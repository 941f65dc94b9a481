#!/usr/bin/env bash
# Cross-builds everything for 32-bit ARM (Debian's arm-linux-gnueabi cross
# compiler, cmake/arm-linux-gnueabi.cmake): the engine, zarnik, the handheld
# game zarnik-gp2x on its library stack (scripts/build-arm-sdl.sh) and all the
# tests, and runs the tests under qemu-arm with SDL's dummy video driver. Then
# checks that the ARM zarnik prints what the host's does (perft over the whole
# suite, and bench), that the ARM game's menu screenshot of a scripted game is
# the host's byte for byte, that the console-only code (clock registers,
# /dev/mem, the menu program) compiles for ARM, and that the packed release
# folder holds the ARM program and everything the game reads.
# Usage: scripts/test-arm.sh [extra cmake options...]   (JOBS: parallel jobs, at most 8)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
((jobs > 8)) && jobs=8

# googletest: its sources, built here for the target (Debian has no armel build).
bash scripts/setup-deps.sh g++-arm-linux-gnueabi qemu-user libc6-dev-armel-cross googletest zip unzip
stack=$root/build-arm-sdl
bash scripts/build-arm-sdl.sh "$stack"

toolchain=$root/cmake/arm-linux-gnueabi.cmake
gtest=$root/build-arm-gtest
if [ ! -f "$gtest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
    echo "Building GoogleTest for ARM"
    cmake -S /usr/src/googletest -B "$gtest/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest/install" >/dev/null
    cmake --build "$gtest/build" -j "$jobs" >/dev/null
    cmake --install "$gtest/build" >/dev/null
fi

arm_cmake=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DZARNIK_WERROR=ON
           -DZARNIK_ARM_SDL_PREFIX="$stack" -DZARNIK_SDL=ON)
# The profile-guided build, trained under qemu: what the card ships is what is tested.
qemu=(qemu-arm -L /usr/arm-linux-gnueabi)
RUN="${qemu[*]}" JOBS=$jobs bash scripts/build-profiled.sh build-arm "${arm_cmake[@]}" \
    -DGTest_DIR="$gtest/install/lib/cmake/GTest" "$@"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The scripted game's screenshot is kept for the comparison below.
(cd build-arm && ZARNIK_KEEP_SCREENSHOT="$work/arm.png" ctest --output-on-failure -j "$jobs" -LE slow)

# The console's own build: only compiled, it needs the console to run.
RUN="${qemu[*]}" JOBS=$jobs bash scripts/build-profiled.sh build-arm-console "${arm_cmake[@]}" \
    -DZARNIK_GP2X_CONSOLE=ON -DZARNIK_TESTS=OFF "$@"
echo "ARM console build (clock registers, /dev/mem, gp2xmenu): compiled"

# The same programs on both processors, side by side.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target zarnik test_ui
host_out=$work/host.out arm_out=$work/arm.out

echo "perft 3 over tests/data/perftsuite.epd, host and ARM"
while IFS= read -r line; do
    fen=${line%% ;*}
    ./build/zarnik perft 3 "$fen" >>"$host_out"
    "${qemu[@]}" ./build-arm/zarnik perft 3 "$fen" >>"$arm_out"
done <tests/data/perftsuite.epd
cmp "$host_out" "$arm_out" || { diff "$host_out" "$arm_out" | head -20; echo "ARM perft differs"; exit 1; }

# bench: every position's node count and the total must agree; the speeds are
# the host's and the emulator's, measured in one run.
echo "bench, host and ARM (under qemu-arm)"
./build/zarnik bench >"$host_out"
"${qemu[@]}" ./build-arm/zarnik bench >"$arm_out"
echo "  host $(grep -h '^Nodes' "$host_out" | tr '\n' ' ')"
echo "  ARM  $(grep -h '^Nodes' "$arm_out" | tr '\n' ' ')"
if ! diff <(grep -v '^Nodes/second' "$host_out") <(grep -v '^Nodes/second' "$arm_out"); then
    echo "ARM bench differs from the host's"
    exit 1
fi

echo "menu screenshot of a scripted game, host and ARM"
shot_test='^Game.ScreenshotFromTheMenuIsTheBoard$'
(cd build && ZARNIK_KEEP_SCREENSHOT="$work/host.png" ctest -R "$shot_test" --output-on-failure >/dev/null)
cmp "$work/host.png" "$work/arm.png" || { echo "the ARM game's screenshot differs from the host's"; exit 1; }
echo "  identical: $(sha256sum <"$work/arm.png" | cut -c1-16) ($(stat -c %s "$work/arm.png") bytes)"

# The PNG loader built as the ARM SDL_image reads every picture the game
# ships as the host's SDL_image does: same surface formats, same pixels.
echo "PNG loader against SDL_image, on the host"
loader=tools/arm/sdl_image
pictures=(images/*.png graphics/*/*.png)
cc -O2 -o "$work/img-sdl" "$loader/img_dump.c" $(sdl-config --cflags) -lSDL_image $(sdl-config --libs)
cc -O2 -I"$loader" -o "$work/img-loader" "$loader/img_dump.c" "$loader/IMG_png.c" \
    $(sdl-config --cflags) -lpng $(sdl-config --libs)
"$work/img-sdl" "${pictures[@]}" >"$work/img-sdl.out"
"$work/img-loader" "${pictures[@]}" >"$work/img-loader.out"
diff "$work/img-sdl.out" "$work/img-loader.out" || { echo "the PNG loader differs from SDL_image"; exit 1; }
echo "  ${#pictures[@]} pictures alike"

# The release folder packed from the ARM build: an ARM program, and every
# file of the run folder the build stages (all that the game reads).
echo "release folder from build-arm"
bash scripts/package-gp2x.sh build-arm "$work/zarnik-gp2x.zip" >/dev/null
mkdir "$work/card" && (cd "$work/card" && unzip -q "$work/zarnik-gp2x.zip")
card=$work/card/zarnik
arm-linux-gnueabi-readelf -h "$card/zarnik-gp2x" | grep -q 'Machine: *ARM$' ||
    { echo "the packed zarnik-gp2x is not an ARM program"; exit 1; }
(cd build-arm/gp2x && find . -type f -o -type d) | while IFS= read -r f; do
    if [ -d "build-arm/gp2x/$f" ]; then [ -d "$card/$f" ]; else cmp -s "build-arm/gp2x/$f" "$card/$f"; fi ||
        { echo "the release folder lacks $f"; exit 1; }
done
echo "  ARM program ($(stat -c %s "$card/zarnik-gp2x") bytes stripped) and all of build-arm/gp2x"
echo "ARM: all tests pass under qemu-arm; perft, bench and the game's screenshot match the host"
