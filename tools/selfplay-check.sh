#!/usr/bin/env bash
# Self-play smoke run under AddressSanitizer and UndefinedBehaviorSanitizer.
# In process, every position checked for consistency (the tests' check);
# built in the sanitizer build build-asan/.
# Usage: tools/selfplay-check.sh [GAMES [DEPTH [SEED]]]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset sanitizer >/dev/null
cmake --build --preset sanitizer --target selfplay-check >/dev/null
build-asan/selfplay-check "${1:-200}" "${2:-2}" "${3:-1}"
