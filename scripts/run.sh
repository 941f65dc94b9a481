#!/usr/bin/env bash
# Sets up, builds and starts the console engine (type "help" or a move such as e2e4).
# Arguments are passed on to build/zarnik, e.g. scripts/run.sh perft 5
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release
exec ./build/zarnik "$@"
