#!/usr/bin/env bash
# Self-play smoke run under AddressSanitizer and UndefinedBehaviorSanitizer.
# Needs the sanitizer build in build-asan/ (see scripts/test.sh).
# Usage: tools/selfplay.sh [GAMES [DEPTH [SEED]]]
set -euo pipefail
cd "$(dirname "$0")/.."
g++ -std=c++20 -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=undefined -I. \
    tools/selfplay.cpp build-asan/libzarnik_engine.a -o build-asan/selfplay
build-asan/selfplay "${1:-200}" "${2:-2}" "${3:-1}"
