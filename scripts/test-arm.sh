#!/usr/bin/env bash
# Cross-builds the engine, the console engine zarnik and the engine tests for
# 32-bit ARM (Debian's arm-linux-gnueabi cross compiler, cmake/arm-linux-gnueabi.cmake),
# runs the tests under qemu-arm, and checks that the ARM zarnik prints what the
# host's does (perft over the whole suite, and bench).
# Usage: scripts/test-arm.sh [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 8)) && jobs=8

# googletest: its sources, built here for the target (Debian has no armel build).
bash scripts/setup-deps.sh g++-arm-linux-gnueabi qemu-user libc6-dev-armel-cross googletest

toolchain=$root/cmake/arm-linux-gnueabi.cmake
gtest=$root/build-arm-gtest
if [ ! -f "$gtest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
    echo "Building GoogleTest for ARM"
    cmake -S /usr/src/googletest -B "$gtest/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest/install" >/dev/null
    cmake --build "$gtest/build" -j "$jobs" >/dev/null
    cmake --install "$gtest/build" >/dev/null
fi

cmake -S . -B build-arm -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DZARNIK_WERROR=ON -DGTest_DIR="$gtest/install/lib/cmake/GTest" "$@" >/dev/null
cmake --build build-arm -j "$jobs"
(cd build-arm && ctest --output-on-failure -j "$jobs" -LE slow)

# The same program on both processors, side by side.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target zarnik
qemu=(qemu-arm -L /usr/arm-linux-gnueabi)
host_out=$(mktemp) arm_out=$(mktemp)
trap 'rm -f "$host_out" "$arm_out"' EXIT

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
echo "ARM: engine tests pass; perft and bench match the host"
