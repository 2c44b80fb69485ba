#!/usr/bin/env bash
# Builds Merchora and runs every test. On a fresh Debian 12 machine it first installs
# what is missing; a second run skips that step.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
install_missing_packages

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMERCHORA_SANITIZE=ON
cmake --build "$BUILD_DIR" -j "$JOBS"

export TZ=Asia/Shanghai
export QT_QPA_PLATFORM=offscreen
# The sanitizer options and leak suppressions are set per test by cmake/Merchora.cmake.
# Every test runs in a network namespace with only loopback up: nothing leaves this machine.
netns=$PWD/scripts/netns.sh
cd "$BUILD_DIR"
"$netns" ctest --output-on-failure -j "$JOBS" --timeout 600 "$@"
