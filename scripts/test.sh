#!/usr/bin/env bash
# Sets up, checks the layout (.clang-format), builds and runs every test, as
# CI does: a Release build with gcc,
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# Release build with clang; warnings are errors in all three. Then builds and
# checks the Debian package. The builds are
# the presets of CMakePresets.json. JOBS sets the parallel jobs (default: all
# processors).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
bash scripts/check-format.sh
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

for preset in release sanitizer clang; do
    cmake --preset "$preset" -DZARNIK_WERROR=ON >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done

# The Debian package: built from the install rules and checked (its files,
# dependencies, manual pages, and the data found from where it is unpacked).
JOBS=$jobs bash scripts/package-deb.sh

# The 32-bit ARM cross build, its tests under qemu-arm: in CI, or when asked (--arm).
if [ "${CI:-}" = true ] || [[ " $* " == *" --arm "* ]]; then
    bash scripts/test-arm.sh
fi

# The PGN round trip on a sample of the master games (1,000 by hand).
bash scripts/pgn-round-trip.sh "${ROUND_TRIP_GAMES:-100}"

# A bounded run of each fuzz target (clang's libFuzzer): the PGN and settings readers.
bash scripts/fuzz.sh "${FUZZ_SECONDS:-10}"
