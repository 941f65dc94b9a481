#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing
# (libclang-rt-14-dev: the sanitizer and fuzzer runtimes clang links; dpkg-dev,
# file and man-db: the Debian package's dependencies, which CPack finds with
# file and dpkg-shlibdeps, and its manual pages' check).
# Usage: scripts/setup-deps.sh [extra-package ...]
set -euo pipefail

packages=(g++ clang libclang-rt-14-dev clang-format cmake make libgtest-dev libbenchmark-dev libsdl1.2-dev libsdl-image1.2-dev
          libpng-dev zlib1g-dev flex xvfb xauth pgn-extract
          xdotool x11-apps x11-utils netpbm dpkg-dev file man-db "$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
