#!/usr/bin/env bash
# Sets up, builds and runs every test: a Release build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release
(cd build && ctest --output-on-failure -j "$jobs" -LE slow)

bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DZARNIK_SANITIZE=ON
(cd build-asan && ctest --output-on-failure -j "$jobs" -LE 'slow|nosan')

# A bounded run of the PGN reader's fuzz target (clang's libFuzzer).
if command -v clang++ >/dev/null; then
    bash scripts/fuzz.sh "${FUZZ_SECONDS:-10}"
fi
